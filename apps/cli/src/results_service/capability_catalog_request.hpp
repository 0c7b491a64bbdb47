#pragma once
// The capability catalogue request: one GET on the results service.

#include "common/error.hpp"
#include "compat/capability_catalog.hpp"
#include "results_service/api_client.hpp"

namespace corvalite::results_service {

/// GETs <base>/capabilities/catalog?v=1 once and reads the catalogue from the answer.
/// No answer, a status outside 200 to 299 (whose body is not read), a body that is not
/// JSON, a document that breaks the reading rules and an empty one each give an error;
/// the caller then uses the built-in catalogue without a word.
Result<CapabilityCatalog> fetch_capability_catalog(ApiClient& client);

}  // namespace corvalite::results_service
