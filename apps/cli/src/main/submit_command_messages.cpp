/*
 * Formats the two submit messages that embed an address.
 */
#include "main/submit_command_messages.hpp"

#include <fmt/format.h>

namespace corvalite::submit_command_text {

std::string submitting_to(std::string_view address) { return fmt::format("Submitting to: {}", address); }

std::string using_fallback(std::string_view address) {
    // Printed when a later candidate than the first was the one that answered.
    return fmt::format("Primary API unavailable, using fallback: {}", address);
}

}  // namespace corvalite::submit_command_text
