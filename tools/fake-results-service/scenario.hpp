#pragma once
// A test's script for the server: which answer each route gives, read from one
// JSON file so that a test states its whole service in one place.

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace fake_service {

/// One scripted answer. Texts may carry the placeholder {PORT}, replaced when played.
struct Answer {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  ///< in the order given
    int delay_ms = 0;                                          ///< wait before the status line goes out
    std::size_t chunk_bytes = 0;  ///< trickle the body this many bytes at a time; 0 sends it whole
    int chunk_pause_ms = 0;       ///< pause before each trickled chunk after the first
    bool close = false;           ///< after the delay, drop the connection without answering
    /// Announce the whole body, send this many bytes of it and drop the connection.
    std::optional<std::size_t> cut_after_bytes;
    std::uint64_t pad_bytes = 0;  ///< blanks sent before the body, made as they go out
    std::uint64_t repeat = 1;     ///< the body is sent this many times over
    bool chunked = false;         ///< send without a Content-Length
};

/// The scripted routes, keyed by "METHOD /path" (the path without its query).
using RouteAnswers = std::map<std::string, std::vector<Answer>>;

/// Reads a scenario document; a text result is the reason it was refused.
std::variant<RouteAnswers, std::string> parse_scenario(const std::string& text);

/// The key a request is looked up by.
std::string route_key(const std::string& method, const std::string& path);

/// Hands out scripted answers: each request to a route takes that route's next
/// answer, and the last one answers every request after it.
class ScriptedRoutes {
public:
    explicit ScriptedRoutes(RouteAnswers routes) : routes_(std::move(routes)) {}

    /// The answer for this request, or nullptr when the scenario does not name the route.
    const Answer* next(const std::string& method, const std::string& path);

private:
    RouteAnswers routes_;
    std::map<std::string, std::size_t> served_;
    std::mutex mutex_;
};

}  // namespace fake_service
