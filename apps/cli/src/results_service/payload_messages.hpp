#pragma once
// The texts of the document builders, each in one place.

#include <string>
#include <string_view>

namespace corvalite::results_service::messages {

/// The context sweep of a run could not be turned into its document object.
std::string failed_to_serialize_context_sweep(std::string_view reason);

}  // namespace corvalite::results_service::messages
