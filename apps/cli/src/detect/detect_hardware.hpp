#pragma once
// Hardware detection: one fresh snapshot of the host turned into the hardware record.

#include "common/error.hpp"
#include "detect/hardware_info.hpp"
#include "platform/host_facts.hpp"

namespace corvalite {

/// The error text when the processor list is empty.
inline constexpr const char* kNoCpusDetected = "No CPUs detected";

/// Reads the host below `root` (with `lang`, the process's LANG value, as its locale)
/// and builds its record; fails only with "No CPUs detected".
Result<HardwareInfo> detect_hardware(const platform::HostRoot& root, const std::optional<std::string>& lang);

/// Builds the record from already gathered facts (no I/O).
Result<HardwareInfo> build_hardware_info(const platform::HostFacts& facts);

}  // namespace corvalite
