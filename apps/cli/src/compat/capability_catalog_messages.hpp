#pragma once
// The error texts of fetching and reading the capability catalogue, each in one place.
// None is shown to the user: any of them means the built-in catalogue is used.

#include <string>
#include <string_view>

namespace corvalite::catalog_messages {

/// The request could not be sent or got no answer.
std::string failed_to_fetch(std::string_view reason);
/// The answer's status lies outside 200 to 299 ("503 Service Unavailable").
std::string catalog_returned(long status);
/// The answer body is not one JSON value.
std::string failed_to_parse(std::string_view reason);
/// The `capabilities` list, an entry or a model breaks the reading rules.
std::string invalid_payload(std::string_view reason);
/// The document lists no capability.
inline constexpr std::string_view kCatalogEmpty = "Capability catalog is empty";

}  // namespace corvalite::catalog_messages
