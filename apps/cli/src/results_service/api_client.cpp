/*
 * Builds results-service clients and sends the two requests, the health check and an analytics
 * event; each request is a single send on the client's HTTP object, with the path appended to
 * base_url.
 */
#include "results_service/api_client.hpp"

#include "results_service/client_messages.hpp"
#include "results_service/json_exchange.hpp"

namespace corvalite::results_service {

ApiClient create_http_client(std::string base_url, console::Output& out) {
    auto http = net::HttpClient::create(net::kRequestTimeout);
    if (http) return ApiClient{std::move(base_url), std::move(http).value()};
    out.err(client_messages::http_client_fallback(http.error().message()) + "\n");
    // On fallback the warning goes to out first and a default client is used, so this function
    // never fails.
    return ApiClient{std::move(base_url), net::HttpClient::with_defaults()};
}

Result<bool> check_api_health(ApiClient& client) {
    const auto outcome = client.http.send({client.base_url + "/health", std::nullopt, net::BodyReading::on_success});
    // A failed send or a non-2xx status reads as unhealthy, not as an error; only a body that
    // cannot be decoded becomes an error.
    if (!outcome || !outcome->success()) return false;
    const auto value = decode_json_answer(*outcome);
    if (!value) return value.error();
    if (!value->is_object()) return false;
    const auto status = value->find("status");
    // Checks key, type and value in turn, so {"status": 1} or a missing status is unhealthy rather
    // than a JSON exception.
    return status != value->end() && status->is_string() && status->get_ref<const std::string&>() == "ok";
}

Status send_analytics_event(ApiClient& client, std::string_view event_name, const nlohmann::json& payload) {
    const nlohmann::json document = {{"event_name", event_name}, {"payload", payload}, {"source", "cli"}};
    const auto outcome =
        client.http.send({client.base_url + "/events", json_body_text(document), net::BodyReading::never});
    if (!outcome) return Error(client_messages::analytics_not_sent(outcome.error().message()));
    if (!outcome->success()) return Error(client_messages::analytics_status(outcome->status));
    return {};
}

}  // namespace corvalite::results_service
