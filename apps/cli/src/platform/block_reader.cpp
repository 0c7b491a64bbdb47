/*
 * Walks the block entries below the host root and skips names with a virtual or optical prefix and
 * entries without a device link. For each remaining disk it fills one BlockDeviceFacts from its
 * sysfs attributes. An unreadable or malformed attribute leaves only its own field empty and keeps
 * the disk.
 */
#include "platform/block_reader.hpp"

#include <algorithm>
#include <string_view>
#include <system_error>

namespace corvalite::platform {
namespace {

bool is_virtual_or_optical(std::string_view name) {
    // A plain prefix test: "md127", "sr0" and "nbd3" are all skipped.
    for (std::string_view prefix : {"loop", "zram", "dm-", "md", "sr", "ram", "nbd"})
        if (name.substr(0, prefix.size()) == prefix) return true;
    return false;
}

std::optional<std::uint64_t> parse_sectors(const std::optional<std::string>& text) {
    // Allowing at most 19 digits keeps v * 10 from overflowing, since 9999999999999999999 is below
    // UINT64_MAX.
    if (!text || text->empty() || text->size() > 19) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : *text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    // Rejects a sector count whose byte size would wrap; "2048" gives 1048576.
    if (v > UINT64_MAX / 512) return std::nullopt;
    return v * 512;
}

}  // namespace

std::vector<BlockDeviceFacts> read_block_devices(const HostRoot& root) {
    std::vector<BlockDeviceFacts> disks;
    std::error_code ec;
    std::filesystem::directory_iterator it(host_path(root, "sys/block"), ec), end;
    if (ec) return disks;
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        if (is_virtual_or_optical(name)) continue;
        const std::string base = "sys/block/" + name + "/";
        std::error_code link_ec;
        // An error while checking also counts as no device and skips the entry.
        if (!std::filesystem::exists(host_path(root, base + "device"), link_ec)) continue;

        BlockDeviceFacts d;
        d.name = name;
        if (auto model = read_host_file(root, base + "device/model")) {
            while (!model->empty() && model->back() == '\n') model->pop_back();
            d.model = std::move(model);
        }
        d.size_bytes = parse_sectors(read_host_value(root, base + "size"));
        if (const auto rot = read_host_value(root, base + "queue/rotational")) {
            // Any value other than "0" or "1" leaves rotational empty.
            if (*rot == "0")
                d.rotational = false;
            else if (*rot == "1")
                d.rotational = true;
        }
        const auto subsystem = std::filesystem::read_symlink(host_path(root, base + "device/subsystem"), link_ec);
        // The last component of the link target names the subsystem, so a target ending in "/nvme"
        // gives "nvme"; if the link cannot be read, transport stays empty.
        if (!link_ec) d.transport = subsystem.filename().string();
        disks.push_back(std::move(d));
    }
    // Directory order is unspecified, so names are sorted bytewise for a stable result.
    std::sort(disks.begin(), disks.end(),
              [](const BlockDeviceFacts& a, const BlockDeviceFacts& b) { return a.name < b.name; });
    return disks;
}

}  // namespace corvalite::platform
