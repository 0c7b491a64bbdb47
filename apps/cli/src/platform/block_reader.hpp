#pragma once
// Physical disks as sysfs lists them under /sys/block.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host_root.hpp"

namespace corvalite::platform {

/// One whole disk backed by a device.
struct BlockDeviceFacts {
    std::string name;                         ///< kernel name: "nvme0n1", "sda"
    std::optional<std::string> model;         ///< device/model as written (often blank-padded)
    std::optional<std::uint64_t> size_bytes;  ///< size (512-byte sectors) x 512
    std::optional<bool> rotational;           ///< queue/rotational
    std::string transport;                    ///< the device's subsystem: "nvme", "scsi", "virtio", ...
    friend bool operator==(const BlockDeviceFacts&, const BlockDeviceFacts&) = default;
};

/// The disks under sys/block that have a device link, in name order; loop, zram,
/// device-mapper, md and optical (sr) devices are left out.
std::vector<BlockDeviceFacts> read_block_devices(const HostRoot& root);

}  // namespace corvalite::platform
