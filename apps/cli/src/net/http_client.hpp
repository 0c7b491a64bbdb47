#pragma once
// The HTTP client of the results service: one request at a time, sent once, over
// libcurl. TLS is always verified, the system's proxy variables are honoured, and
// redirects are never followed (a 3xx is an answer like any other), so a document or a
// session token cannot be carried to a host that never passed the network policy.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "common/error.hpp"
#include "net/http_transfer.hpp"
#include "net/libcurl_easy.hpp"

namespace corvalite::net {

/// The total time-out of one request, from the start of connecting until the answer
/// body has been read completely.
inline constexpr std::chrono::milliseconds kRequestTimeout{60'000};

/// The most of an answer body a request reads. The largest real answer, the capability
/// catalogue, is a few kilobytes; a larger body is refused as undecodable, so a broken
/// or hostile service cannot make the program hold what it sends.
inline constexpr std::size_t kMaxAnswerBytes = std::size_t{1} << 20;

/// How much of an answer a request reads.
enum class BodyReading {
    always,      ///< the body, whatever the status
    on_success,  ///< the body only when the status is 200 to 299
    never,       ///< nothing after the status
};

/// One request: a GET, or a POST of a JSON body.
struct HttpRequest {
    std::string url;
    /// Present: the request is a POST of this text with Content-Type application/json.
    std::optional<std::string> json_body;
    BodyReading body_reading = BodyReading::always;
};

/// An answer whose status arrived.
struct HttpResponse {
    long status = 0;
    /// The body as received; empty when it was not read.
    std::string body;
    /// The client's text when the body could not be read to its end (time-out, broken
    /// connection; a body over kMaxAnswerBytes); `body` then holds what came before, or
    /// nothing for a body that was too large.
    std::optional<std::string> body_error;

    bool success() const { return is_success_status(status); }
};

/// The answer, or an error whose message is the client's text when the request could
/// not be sent or its status did not arrive (connection, TLS, time-out).
using HttpOutcome = Result<HttpResponse>;

/// An HTTP client: one libcurl handle for request after request, each request on a
/// connection of its own.
class HttpClient {
public:
    /// A client whose requests end after `total_timeout`; libcurl's description of the
    /// failure when it cannot be set up.
    static Result<HttpClient> create(std::chrono::milliseconds total_timeout);
    /// A client with libcurl's defaults and no total time-out, set up at its first request.
    static HttpClient with_defaults() { return HttpClient(CurlEasy(), std::nullopt); }

    /// Sends the request once and waits for the outcome.
    HttpOutcome send(const HttpRequest& request);

private:
    HttpClient(CurlEasy handle, std::optional<std::chrono::milliseconds> total_timeout)
        : handle_(std::move(handle)), total_timeout_(total_timeout) {}

    CurlEasy handle_;
    std::optional<std::chrono::milliseconds> total_timeout_;
};

}  // namespace corvalite::net
