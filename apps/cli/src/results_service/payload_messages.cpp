/*
 * Formats the document builders' error texts; the context-sweep failure puts the reason after a
 * fixed prefix.
 */
#include "results_service/payload_messages.hpp"

#include <fmt/format.h>

namespace corvalite::results_service::messages {

std::string failed_to_serialize_context_sweep(std::string_view reason) {
    return fmt::format("Failed to serialize context sweep payload: {}", reason);
}

}  // namespace corvalite::results_service::messages
