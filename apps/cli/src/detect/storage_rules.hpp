#pragma once
// Rules for the disk list: interface and media texts, size, skip and classification.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "detect/hardware_info.hpp"
#include "platform/block_reader.hpp"

namespace corvalite {

/// One disk as the classifier sees it: four separate fields, so no character of a
/// model name can shift the others.
struct DiskFields {
    std::string model;      ///< trimmed model text
    double size_gb = 0;     ///< GiB with two decimals
    std::string interface;  ///< "NVMe", "SCSI", "VirtIO", ... (may be empty)
    std::string media;      ///< "SSD", "HDD" or empty when unknown
};

/// "NVMe" for the nvme subsystems, "VirtIO" for virtio, otherwise the subsystem name in
/// upper case ("scsi" -> "SCSI"); empty when unknown.
std::string interface_from_transport(std::string_view transport);

/// The classifier's fields for one sysfs disk.
DiskFields disk_fields_from_facts(const platform::BlockDeviceFacts& facts);

/// The storage entry of a disk, or nothing when it is skipped (a "virtual" model, or
/// smaller than 1 GiB). Type: media "ssd", interface "nvme" or model "ssd" give Ssd;
/// media or model "hdd" give Hdd; otherwise Unknown.
std::optional<StorageDevice> classify_disk(const DiskFields& disk);

/// The storage list of the disks, in their order.
std::vector<StorageDevice> storage_from_facts(const std::vector<platform::BlockDeviceFacts>& disks);

}  // namespace corvalite
