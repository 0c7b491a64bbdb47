#pragma once
// The processor as the kernel lists it: /proc/cpuinfo and the sysfs CPU topology.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_root.hpp"

namespace corvalite::platform {

/// One logical processor of /proc/cpuinfo; absent keys stay empty.
struct CpuEntry {
    std::string model_name;          ///< "model name"
    std::string vendor_id;           ///< "vendor_id"
    std::optional<std::string> mhz;  ///< "cpu MHz" as written ("3609.600")
    std::vector<std::string> flags;  ///< "flags", split at white space
};

/// The processor entries of a /proc/cpuinfo text, in file order.
std::vector<CpuEntry> parse_cpuinfo(std::string_view text);

/// The processor entries of proc/cpuinfo below the root (empty when unreadable).
std::vector<CpuEntry> read_cpuinfo(const HostRoot& root);

/// Number of distinct (package, core) pairs among the online CPUs' sysfs topology;
/// 0 when the topology cannot be read.
std::size_t count_physical_cores(const HostRoot& root);

}  // namespace corvalite::platform
