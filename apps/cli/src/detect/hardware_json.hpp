#pragma once
// The hardware record's JSON form: declared key order, absent values as null.

#include <string>

#include <nlohmann/json.hpp>

#include "detect/hardware_info.hpp"

namespace corvalite {

/// The record as an ordered JSON value (keys in field order, absent optionals null,
/// non-finite numbers null).
nlohmann::ordered_json hardware_info_to_json(const HardwareInfo& record);

/// The record as pretty JSON: two-space indentation, no line feed after the final brace.
/// Never fails: invalid UTF-8 is written as U+FFFD.
std::string serialize_hardware_info(const HardwareInfo& record);

}  // namespace corvalite
