#pragma once
// The compact table view of `detect --format table`.

#include <string>

#include "detect/hardware_info.hpp"

namespace corvalite {

/// A bold "Component | Value" header, a rule, the CPU and memory rows, one row per GPU;
/// the header's escape sequences only when `color`.
std::string render_hardware_table(const HardwareInfo& record, bool color);

}  // namespace corvalite
