#pragma once
// What the results service answers when the scenario leaves a route out: a
// healthy service that takes submissions but has no session or catalogue to give.

#include <optional>
#include <string>

#include "scenario.hpp"

namespace fake_service {

/// The default answer for a results-service request (routes under `prefix`, and
/// the results pages under /results/), or nullopt when the request is none of them.
std::optional<Answer> default_service_answer(const std::string& method, const std::string& path,
                                             const std::string& prefix);

}  // namespace fake_service
