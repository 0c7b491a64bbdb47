#pragma once
// The console view of the hardware record (the default output of `detect`).

#include <string>

#include "detect/hardware_info.hpp"
#include "console/style.hpp"

namespace corvalite {

/// "High" green, "Medium" yellow, "Low" red.
console::Styled confidence_label(ConfidenceLevel level);

/// The record as emoji-headed sections of label rows; `detailed` adds caches, features,
/// the score, memory details and GPU details. Colours follow the process-wide decision.
std::string render_hardware_text(const HardwareInfo& record, bool detailed);

}  // namespace corvalite
