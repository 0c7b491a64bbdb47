/*
 * Turns block-device facts into the storage list. Each disk's facts become a DiskFields record,
 * classify_disk drops virtual or tiny disks and assigns a type, and storage_from_facts keeps the
 * remaining disks in input order.
 */
#include "detect/storage_rules.hpp"

#include <cmath>

#include "common/ascii.hpp"
#include "common/utf8.hpp"
#include "detect/system_rules.hpp"
#include "detect/text_match.hpp"

namespace corvalite {

std::string interface_from_transport(std::string_view transport) {
    // Any transport that begins with "nvme" counts as NVMe, whatever follows it.
    if (transport.substr(0, 4) == "nvme") return "NVMe";
    if (transport == "virtio") return "VirtIO";
    return clean_text(ascii_upper(transport));
}

DiskFields disk_fields_from_facts(const platform::BlockDeviceFacts& facts) {
    DiskFields d;
    d.model = clean_trimmed(facts.model.value_or(""));
    // Sizes carry two decimals; halves go to the even neighbour, as the disk query rounds.
    const double gib = static_cast<double>(facts.size_bytes.value_or(0)) / 1073741824.0;
    // For example, 500107862016 bytes is 465.76175 GiB, and 46576.175 rounds to 46576, giving
    // 465.76. A missing size gives 0, which classify_disk then skips.
    d.size_gb = std::nearbyint(gib * 100.0) / 100.0;
    d.interface = interface_from_transport(facts.transport);
    // An unknown rotational flag leaves the media empty, so the type falls back to the interface
    // and model checks.
    if (facts.rotational) d.media = *facts.rotational ? "HDD" : "SSD";
    return d;
}

std::optional<StorageDevice> classify_disk(const DiskFields& disk) {
    const std::string model = lower_for_matching(disk.model);
    // The negated >= test also rejects a NaN size, which a plain < 1.0 test would let through.
    if (contains(model, "virtual") || !(disk.size_gb >= 1.0)) return std::nullopt;
    const std::string media = lower_for_matching(disk.media);
    const std::string interface = lower_for_matching(disk.interface);
    StorageType type = StorageType::Unknown;
    // The SSD checks come first, so a model naming both "ssd" and "hdd" becomes Ssd.
    if (contains(media, "ssd") || contains(interface, "nvme") || contains(model, "ssd"))
        type = StorageType::Ssd;
    else if (contains(media, "hdd") || contains(model, "hdd"))
        type = StorageType::Hdd;

    StorageDevice device;
    device.name = disk.model;
    device.model = disk.model;
    device.storage_type = type;
    device.total_gb = disk.size_gb;
    // Free space and removability are not measured here, so they are set to 0 and false.
    device.available_gb = 0;
    device.interface = disk.interface;
    device.is_removable = false;
    return device;
}

std::vector<StorageDevice> storage_from_facts(const std::vector<platform::BlockDeviceFacts>& disks) {
    std::vector<StorageDevice> storage;
    for (const auto& facts : disks)
        if (auto device = classify_disk(disk_fields_from_facts(facts))) storage.push_back(std::move(*device));
    return storage;
}

}  // namespace corvalite
