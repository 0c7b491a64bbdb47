#pragma once
// Hardware detection: one fresh snapshot of the host turned into the hardware record.

#include "common/error.hpp"
#include "detect/hardware_info.hpp"
#include "platform/host_facts.hpp"

namespace corvalite {

/// The error text when the processor list is empty.
inline constexpr const char* kNoCpusDetected = "No CPUs detected";

/// Reads the host (below CORVALITE_HOST_ROOT, default "/") and builds its record;
/// fails only with "No CPUs detected".
Result<HardwareInfo> detect_hardware();

/// Builds the record from already gathered facts (no I/O).
Result<HardwareInfo> build_hardware_info(const platform::HostFacts& facts);

}  // namespace corvalite
