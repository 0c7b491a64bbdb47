/*
 * Lists the entries of sys/bus/pci/devices below the root and keeps those whose class file names
 * display class 0x03. For each kept device it reads the ids, the boot_vga flag and
 * mem_info_vram_total as trimmed sysfs values. Unreadable id files become 0 and an unreadable VRAM
 * file leaves the value absent, so only an unreadable class drops a device. The list is sorted
 * before it is returned.
 */
#include "platform/pci_reader.hpp"

#include <algorithm>
#include <system_error>

namespace corvalite::platform {
namespace {

// sysfs writes ids as "0x10de".
std::optional<std::uint64_t> parse_hex(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::string_view s = *text;
    // The prefix is dropped only when digits follow it, so a bare "0x" fails on the 'x'; at most
    // 16 digits keeps the value within 64 bits.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s.remove_prefix(2);
    if (s.empty() || s.size() > 16) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        v = v * 16 + static_cast<unsigned>(d);
    }
    return v;
}

std::optional<std::uint64_t> parse_decimal(const std::optional<std::string>& text) {
    // At most 19 decimal digits always fit 64 bits; no sign or blank is accepted.
    if (!text || text->empty() || text->size() > 19) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : *text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    return v;
}

}  // namespace

std::vector<PciDisplayDevice> read_pci_display_devices(const HostRoot& root) {
    std::vector<PciDisplayDevice> devices;
    std::error_code ec;
    std::filesystem::directory_iterator it(host_path(root, "sys/bus/pci/devices"), ec), end;
    if (ec) return devices;
    // An error while listing ends the scan but keeps the devices already read.
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        const std::string address = it->path().filename().string();
        const std::string base = "sys/bus/pci/devices/" + address + "/";
        const auto pci_class = parse_hex(read_host_value(root, base + "class"));
        // Class "0x030000" gives 0x030000 >> 16 = 0x03 and is kept; a network controller's
        // "0x020000" gives 0x02 and is skipped.
        if (!pci_class || (*pci_class >> 16) != 0x03) continue;
        auto id = [&](const char* file) {
            return static_cast<std::uint16_t>(parse_hex(read_host_value(root, base + file)).value_or(0) & 0xFFFF);
        };
        PciDisplayDevice d;
        d.address = address;
        d.vendor = id("vendor");
        d.device = id("device");
        d.subsystem_vendor = id("subsystem_vendor");
        d.subsystem_device = id("subsystem_device");
        d.boot_vga = read_host_value(root, base + "boot_vga").value_or("0") == "1";
        d.vram_total_bytes = parse_decimal(read_host_value(root, base + "mem_info_vram_total"));
        devices.push_back(std::move(d));
    }
    std::sort(devices.begin(), devices.end(), [](const PciDisplayDevice& a, const PciDisplayDevice& b) {
        // The boot display sorts first; the others follow by address text, so "0000:01:00.0" comes
        // before "0000:0a:00.0".
        if (a.boot_vga != b.boot_vga) return a.boot_vga;
        return a.address < b.address;
    });
    return devices;
}

}  // namespace corvalite::platform
