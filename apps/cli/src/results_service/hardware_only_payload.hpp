#pragma once
// The document of a hardware-only submission: the machine without any measurement.

#include <nlohmann/json.hpp>

#include "detect/hardware_info.hpp"

namespace corvalite::results_service {

/// {benchmark, hardware, metadata, system}: `benchmark` is the type "hardware-only", a
/// duration of 0 and the two synthetic GPU figures; `metadata` holds only client_version
/// and is_public (false for an anonymous submission).
nlohmann::json build_hardware_only_payload(const HardwareInfo& hardware, bool is_public);

}  // namespace corvalite::results_service
