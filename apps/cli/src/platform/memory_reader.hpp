#pragma once
// Physical memory as /proc/meminfo reports it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/host_root.hpp"

namespace corvalite::platform {

/// Total and available physical memory in bytes; absent when not listed.
struct MemoryFacts {
    std::optional<std::uint64_t> total_bytes;      ///< MemTotal
    std::optional<std::uint64_t> available_bytes;  ///< MemAvailable
};

/// The memory figures of a /proc/meminfo text (its "kB" are KiB).
MemoryFacts parse_meminfo(std::string_view text);

/// The memory figures of proc/meminfo below the root (both absent when unreadable).
MemoryFacts read_meminfo(const HostRoot& root);

}  // namespace corvalite::platform
