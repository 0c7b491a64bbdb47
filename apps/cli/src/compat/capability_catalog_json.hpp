#pragma once
// Reading the capability catalogue from the results service's answer body.

#include <string_view>

#include "common/error.hpp"
#include "compat/capability_catalog.hpp"

namespace corvalite {

/// The catalogue of an answer body, or why it cannot be used.
///
/// The body must be one JSON value. When it is an object with a `capabilities` member,
/// that member is read as a list of entries, each entry and model as an object (unknown
/// keys skipped; a missing required key or a repeated key refused) or as an array of its
/// values in field order; numbers of any kind are read as 64-bit floats. One bad model
/// refuses the whole document. The root itself is a plain JSON value: its other members
/// are ignored, and when a member occurs twice the last one counts. `version` and
/// `updated_at` are taken when they are texts ("v1" and "" otherwise). A document without
/// any entry is refused as empty.
Result<CapabilityCatalog> capability_catalog_from_body(std::string_view body);

}  // namespace corvalite
