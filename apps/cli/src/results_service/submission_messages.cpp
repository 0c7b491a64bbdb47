/*
 * Builds the three submission messages that take a value, each by formatting that value into a
 * fixed sentence; every other submission text is a constant in the header.
 */
#include "results_service/submission_messages.hpp"

#include <fmt/format.h>

namespace corvalite::results_service::submission_messages {

std::string api_fallback_in_use(std::string_view backup) {
    return fmt::format("API fallback in use: {} (primary unavailable)", backup);
}

std::string verified_submit_failed(std::string_view reason) {
    return fmt::format("Verified submit failed: {}", reason);
}

std::string fallback_submit_failed(std::string_view reason) {
    return fmt::format("Fallback submit failed: {}", reason);
}

}  // namespace corvalite::results_service::submission_messages
