/*
 * Runs hardware detection for the commands: detect_host turns the detector's result into an
 * optional record and prints the failure line itself, and detect_after_step prints a step line
 * before calling it.
 */
#include "main/host_detection.hpp"

#include "console/lines.hpp"
#include "detect/detect_hardware.hpp"

namespace corvalite {

std::optional<HardwareInfo> detect_host(const Settings& settings, console::Output& out,
                                        std::string_view failure_label) {
    // The host root and the language both come from the settings, so detection reads no
    // environment of its own.
    Result<HardwareInfo> record = detect_hardware(settings.host_root, settings.locale.lang);
    if (!record) {
        console::print_detection_failure(out, failure_label, record.error());
        return std::nullopt;
    }
    return std::move(*record);
}

std::optional<HardwareInfo> detect_after_step(const Settings& settings, console::Output& out, std::string_view step,
                                              std::string_view failure_label) {
    console::print_step(out, step);
    return detect_host(settings, out, failure_label);
}

}  // namespace corvalite
