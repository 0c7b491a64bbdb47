/*
 * Tries candidate base addresses in order and returns the first whose health check reports true,
 * with its client and index; each failure overwrites the remembered error, so only the last one is
 * reported.
 */
#include "results_service/healthy_endpoint.hpp"

#include "results_service/client_messages.hpp"

namespace corvalite::results_service {

Result<HealthyEndpoint> first_healthy_endpoint(const std::vector<std::string>& candidates, console::Output& out) {
    std::string last_error(client_messages::kUnknownConnectivityError);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        ApiClient client = create_http_client(candidates[i], out);
        const Result<bool> healthy = check_api_health(client);
        if (!healthy) {
            last_error = client_messages::candidate_check_failed(candidates[i], healthy.error().message());
        } else if (!*healthy) {
            last_error = client_messages::candidate_unhealthy(candidates[i]);
        } else {
            // The client that passed is moved out, so the caller reuses it.
            return HealthyEndpoint{std::move(client), i};
        }
    }
    return Error(std::move(last_error));
}

}  // namespace corvalite::results_service
