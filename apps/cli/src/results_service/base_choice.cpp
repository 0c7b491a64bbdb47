/*
 * Chooses a results-service base address by health check. Every rule treats a failed check as
 * unhealthy, and only first_healthy_endpoint returns an error. Each check builds its own
 * ApiClient, which may print the client fallback warning.
 */
#include "results_service/base_choice.hpp"

#include "results_service/client_messages.hpp"

namespace corvalite::results_service {
namespace {

// A health check that fails counts as not healthy.
bool healthy(ApiClient& client) {
    const Result<bool> health = check_api_health(client);
    return health && *health;
}

// The check of a client made for it alone, dropped again before the next one is made.
bool healthy_at(const std::string& base, console::Output& out) {
    ApiClient client = create_http_client(base, out);
    return healthy(client);
}

}  // namespace

ApiBaseChoice resolve_api_base(const ApiBases& bases, console::Output& out) {
    ApiClient primary = create_http_client(bases.primary, out);
    ApiClient backup = create_http_client(bases.backup, out);
    // Both clients exist before either check, but the backup is only asked when the primary is not
    // healthy; with both down, the primary is kept.
    if (healthy(primary)) return {std::move(primary.base_url), false};
    if (healthy(backup)) return {std::move(backup.base_url), true};
    return {std::move(primary.base_url), false};
}

ApiBaseChoice resolve_api_base_checking_both(const ApiBases& bases, console::Output& out) {
    const bool primary_healthy = healthy_at(bases.primary, out);
    // The primary's client is already dropped here, since healthy_at owns it only for the length
    // of its call.
    const bool backup_healthy = healthy_at(bases.backup, out);
    if (!primary_healthy && backup_healthy) return {bases.backup, true};
    return {bases.primary, false};
}

Result<HealthyEndpoint> first_healthy_endpoint(const std::vector<std::string>& candidates, console::Output& out) {
    std::string last_error(client_messages::kUnknownConnectivityError);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        ApiClient client = create_http_client(candidates[i], out);
        const Result<bool> healthy = check_api_health(client);
        if (!healthy) {
            // Each failure overwrites last_error, so only the last candidate's reason survives; an
            // empty list keeps the unknown-error text.
            last_error = client_messages::candidate_check_failed(candidates[i], healthy.error().message());
        } else if (!*healthy) {
            last_error = client_messages::candidate_unhealthy(candidates[i]);
        } else {
            // The checked client is moved out with its index, so the caller sends on the same
            // client.
            return HealthyEndpoint{std::move(client), i};
        }
    }
    return Error(std::move(last_error));
}

}  // namespace corvalite::results_service
