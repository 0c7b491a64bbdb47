#pragma once
// Hardware detection as the commands run it: the record of the settings' host, or the
// failure line; most commands announce it with a step line first.

#include <optional>
#include <string_view>

#include "console/lines.hpp"
#include "console/output.hpp"
#include "detect/hardware_info.hpp"
#include "main/settings.hpp"

namespace corvalite {

/// The step line of the commands that detect before anything else.
inline constexpr std::string_view kDetectingHardwareStep = "[STEP] Detecting hardware...";
/// The failure label of the commands that go on to judge or submit the record.
inline constexpr std::string_view kErrorLabel = "Error:";

/// Detects the host the settings name and returns its record; when detection fails,
/// prints `failure_label` and the error on standard error and returns nothing.
std::optional<HardwareInfo> detect_host(const Settings& settings, console::Output& out,
                                        std::string_view failure_label = console::kDetectionFailedLabel);

/// Prints `step`, detects the host the settings name and returns its record; when
/// detection fails, prints `failure_label` and the error on standard error and returns nothing.
std::optional<HardwareInfo> detect_after_step(const Settings& settings, console::Output& out, std::string_view step,
                                              std::string_view failure_label = console::kDetectionFailedLabel);

}  // namespace corvalite
