#pragma once
// The console view of the hardware record (the default output of `detect`).

#include <string>

#include "console/style.hpp"
#include "detect/hardware_info.hpp"

namespace corvalite {

/// "High" green, "Medium" yellow, "Low" red.
console::Styled confidence_label(ConfidenceLevel level);

/// How much of the record the text view shows.
enum class TextDetail { Summary, Detailed };

/// The record as emoji-headed sections of label rows; the detailed view adds caches,
/// features, the score, memory details and GPU details. Coloured when `color`.
std::string render_hardware_text(const HardwareInfo& record, TextDetail detail, bool color);

}  // namespace corvalite
