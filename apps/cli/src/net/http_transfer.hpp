#pragma once
// One HTTP request over libcurl, from connecting to the end of the body. The answer's
// head is read here and only here; its body goes to a sink that the caller chooses: the
// results-service client keeps it in memory, the model download streams it into the
// cache. TLS is always verified and the system's proxy variables are honoured; libcurl
// never follows a redirect by itself.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/libcurl_easy.hpp"

namespace corvalite::net {

/// Where the body of an answer goes.
class BodySink {
public:
    virtual ~BodySink() = default;
    /// The head of the final answer is complete: its status and the length it announced.
    /// False ends the transfer before a byte of the body is read.
    virtual bool begin(long status, std::optional<std::uint64_t> content_length) = 0;
    /// The next piece of the body. False ends the transfer here.
    virtual bool write(const char* data, std::size_t size) = 0;
};

/// How long a transfer may take; an absent limit is no limit.
struct TransferLimits {
    std::optional<std::chrono::milliseconds> total;    ///< from connecting to the end of the body
    std::optional<std::chrono::milliseconds> connect;  ///< name lookup, connection and TLS handshake
    /// A transfer that receives fewer than `stall_bytes` in `stall_window` ends (0: never).
    std::uint32_t stall_bytes = 0;
    std::chrono::seconds stall_window{0};
};

/// One request: a GET, or a POST of a JSON body.
struct TransferRequest {
    std::string url;
    /// Present: the request is a POST of this text with Content-Type application/json.
    std::optional<std::string> json_body;
    std::string_view user_agent;  ///< empty: no User-Agent header
    TransferLimits limits;
    /// A redirect (3xx but 304, with a Location) is reported instead of handed to the sink,
    /// so that the caller can check the next address before it follows; otherwise it is
    /// an answer like any other.
    bool report_redirects = false;
    /// A connection for this request alone, never reused: on a reused connection that
    /// closes without an answer libcurl sends the request again, unasked.
    bool fresh_connection = false;
    std::size_t receive_buffer = 0;  ///< bytes; 0 for libcurl's default
};

/// What became of a transfer.
struct TransferOutcome {
    std::optional<long> status;           ///< the final answer's status, once its head was complete
    std::optional<std::string> redirect;  ///< the Location of a reported redirect, as sent
    bool stopped_by_sink = false;         ///< the sink ended the transfer
    /// libcurl's description when the transfer failed for another reason (connection,
    /// TLS, time-out, a body cut short), or ours when the server sent what no answer may
    /// (a switch of protocols, body bytes before a final head).
    std::optional<std::string> failure;
};

/// Performs the request with `handle` (which may serve request after request) and
/// hands the final answer's head and body to `sink`.
TransferOutcome perform_transfer(CURL* handle, const TransferRequest& request, BodySink& sink);

/// Whether a status is a success (200 to 299).
inline bool is_success_status(long status) { return status >= 200 && status <= 299; }

}  // namespace corvalite::net
