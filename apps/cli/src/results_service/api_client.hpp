#pragma once
// The client of the results service: an HTTP client bound to one base address, the
// health check and analytics events. Every request is sent once; nothing retries.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/error.hpp"
#include "console/output.hpp"
#include "net/http_client.hpp"

namespace corvalite::results_service {

/// An HTTP client and the base address of the results service it serves; request
/// paths are appended to `base_url` (which has no trailing slash).
struct ApiClient {
    std::string base_url;
    net::HttpClient http;
};

/// A client for `base_url` whose requests end after net::kRequestTimeout. When that client
/// cannot be built, writes "Warning: Failed to create optimized HTTP client (...), using
/// default" and a line break to standard error and uses a client without a time-out.
ApiClient create_http_client(std::string base_url, console::Output& out);

/// Whether GET <base>/health answers 200 to 299 with a JSON object whose `status` is
/// the text "ok". No answer or another status is not healthy; a 2xx body that cannot be
/// read (a time-out while it trickles in) or is not JSON is an error with the client's text.
Result<bool> check_api_health(ApiClient& client);

/// POSTs {"event_name", "payload", "source": "cli"} to <base>/events. The answer's body is
/// not read; a status outside 200 to 299 is an error, and so is a request that could not
/// be sent. Callers go on without a word when it fails.
Status send_analytics_event(ApiClient& client, std::string_view event_name, const nlohmann::json& payload);

}  // namespace corvalite::results_service
