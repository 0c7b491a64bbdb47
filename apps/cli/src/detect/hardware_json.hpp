#pragma once
// The hardware record's JSON form: declared key order, absent values and non-finite
// numbers as null.

#include <string>

#include <nlohmann/json.hpp>

#include "detect/hardware_info.hpp"

namespace corvalite {

void to_json(nlohmann::ordered_json& j, const SystemInfo& s);
void to_json(nlohmann::ordered_json& j, const CpuInfo& c);
void to_json(nlohmann::ordered_json& j, const MemoryInfo& m);
void to_json(nlohmann::ordered_json& j, const PciInfo& p);
void to_json(nlohmann::ordered_json& j, const GpuInfo& g);
void to_json(nlohmann::ordered_json& j, const StorageDevice& d);
void to_json(nlohmann::ordered_json& j, const DetectionConfidence& c);
void to_json(nlohmann::ordered_json& j, const HardwareInfo& r);

/// The record as pretty JSON: two-space indentation, no line feed after the final brace.
/// Never fails: invalid UTF-8 is written as U+FFFD.
std::string serialize_hardware_info(const HardwareInfo& record);

}  // namespace corvalite
