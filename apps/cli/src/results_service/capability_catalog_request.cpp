/*
 * Fetches the capability catalogue with one GET and turns each failing stage (no answer, a bad
 * status, an unreadable body) into its own catalogue message before the body is parsed.
 */
#include "results_service/capability_catalog_request.hpp"

#include "compat/capability_catalog_json.hpp"
#include "compat/capability_catalog_messages.hpp"

namespace corvalite::results_service {

Result<CapabilityCatalog> fetch_capability_catalog(ApiClient& client) {
    const net::HttpOutcome outcome =
        client.http.send({client.base_url + "/capabilities/catalog?v=1", std::nullopt, net::BodyReading::on_success});
    if (!outcome) return Error(catalog_messages::failed_to_fetch(outcome.error().message()));
    if (!outcome->success()) return Error(catalog_messages::catalog_returned(outcome->status));
    // This is checked only after the status, because with `on_success` the body is read only for a
    // successful answer.
    if (outcome->body_error) return Error(catalog_messages::failed_to_parse(*outcome->body_error));
    return capability_catalog_from_body(outcome->body);
}

}  // namespace corvalite::results_service
