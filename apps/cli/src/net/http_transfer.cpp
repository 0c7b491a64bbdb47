#include "net/http_transfer.hpp"

#include <algorithm>
#include <memory>

#include "common/ascii.hpp"
#include "net/http_error_text.hpp"

namespace corvalite::net {
namespace {

/// What the transfer has seen so far, shared with libcurl's callbacks.
struct Exchange {
    BodySink* sink = nullptr;
    bool report_redirects = false;

    // The head being read; interim answers and reported redirects come before the final one.
    long head_status = 0;
    std::optional<std::string> head_location;
    std::optional<std::uint64_t> head_length;

    std::optional<long> status;  ///< the final answer's status, once its head is complete
    std::optional<std::string> redirect;
    bool stopped_by_sink = false;
    std::optional<std::string_view> refusal;  ///< why the transfer ended on what the server sent
};

struct HeaderListDeleter {
    void operator()(curl_slist* list) const { libcurl::api().slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

/// Ends the transfer for what the server sent: the callback's result that stops libcurl.
std::size_t refuse(Exchange& x, std::string_view why) {
    x.refusal = why;
    return 0;
}

bool is_redirect(long status, bool has_location) {
    return status >= 300 && status <= 399 && status != 304 && has_location;
}

/// The head of the final answer is complete: hand it to the sink.
bool begin_body(Exchange& x, long status, std::optional<std::uint64_t> length) {
    x.status = status;
    if (x.sink->begin(status, length)) return true;
    x.stopped_by_sink = true;
    return false;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto& x = *static_cast<Exchange*>(user);
    const std::size_t n = size * count;
    if (x.status) return n;  // trailers after the body
    const std::string_view line(data, n);
    if (const auto code = status_line_code(line)) {
        // No request asks for an upgrade; libcurl would take the 101 as the answer and read
        // whatever follows as a body that belongs to no head.
        if (*code == 101) return refuse(x, kUnaskedProtocolSwitchText);
        x.head_status = *code;
        x.head_location.reset();
        x.head_length.reset();
    } else if (ascii_istarts_with(line, "location:")) {
        x.head_location = std::string(trim_field(line.substr(9)));
    } else if (const auto length = content_length_header(line)) {
        x.head_length = length;
    } else if (line == "\r\n" || line == "\n") {
        const long status = x.head_status;
        if (status >= 100 && status <= 199) return n;  // interim; the answer follows
        if (x.report_redirects && is_redirect(status, x.head_location.has_value())) {
            x.redirect = x.head_location;
            return 0;  // its body is not read
        }
        if (!begin_body(x, status, x.head_length)) return 0;
    }
    return n;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& x = *static_cast<Exchange*>(user);
    const std::size_t n = size * count;
    if (!x.status) return refuse(x, kBodyBeforeHeadText);  // a body is never read without its head
    if (x.sink->write(data, n)) return n;
    x.stopped_by_sink = true;
    return 0;
}

/// The request headers: the JSON content type on a body, and no "Expect: 100-continue",
/// which would make every larger body wait for a go-ahead the server may never send.
HeaderList json_body_headers() {
    curl_slist* list = nullptr;
    for (const char* header : {"Content-Type: application/json", "Expect:"}) {
        if (curl_slist* longer = libcurl::api().slist_append(list, header)) list = longer;
    }
    return HeaderList(list);
}

long milliseconds(std::chrono::milliseconds ms) { return static_cast<long>(ms.count()); }

}  // namespace

TransferOutcome perform_transfer(CURL* c, const TransferRequest& request, BodySink& sink) {
    const auto& curl = libcurl::api();
    curl.easy_reset(c);
    Exchange x;
    x.sink = &sink;
    x.report_redirects = request.report_redirects;
    char detail[CURL_ERROR_SIZE] = {};
    const std::string agent(request.user_agent);

    curl.easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl.easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // A proxy's CONNECT answer must not be taken for the server's answer.
    curl.easy_setopt(c, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl.easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
    curl.easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
    curl.easy_setopt(c, CURLOPT_HEADERDATA, &x);
    curl.easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
    curl.easy_setopt(c, CURLOPT_WRITEDATA, &x);
    if (!agent.empty()) curl.easy_setopt(c, CURLOPT_USERAGENT, agent.c_str());
    if (request.fresh_connection) {
        curl.easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
        curl.easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
    }
    if (request.receive_buffer > 0) curl.easy_setopt(c, CURLOPT_BUFFERSIZE, static_cast<long>(request.receive_buffer));
    const TransferLimits& limits = request.limits;
    if (limits.total) curl.easy_setopt(c, CURLOPT_TIMEOUT_MS, milliseconds(*limits.total));
    if (limits.connect) curl.easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(*limits.connect));
    if (limits.stall_bytes > 0) {
        // libcurl measures a rate: fewer than stall_bytes over the window is below this one.
        const long window = std::max<long>(1, static_cast<long>(limits.stall_window.count()));
        curl.easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, std::max<long>(1, limits.stall_bytes / window));
        curl.easy_setopt(c, CURLOPT_LOW_SPEED_TIME, window);
    }
    HeaderList headers;
    if (request.json_body) {
        headers = json_body_headers();
        curl.easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
        curl.easy_setopt(c, CURLOPT_POST, 1L);
        curl.easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.json_body->size()));
        curl.easy_setopt(c, CURLOPT_POSTFIELDS, request.json_body->data());
    }

    const CURLcode rc = curl.easy_perform(c);
    if (!x.status && !x.redirect && rc == CURLE_OK) {
        // An answer whose head never ended in a blank line: take the code libcurl read.
        long code = 0;
        curl.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
        if (code != 0) begin_body(x, code, std::nullopt);
    }
    // The handle must not keep pointers to this call's buffers and headers.
    curl.easy_reset(c);

    TransferOutcome outcome;
    outcome.status = x.status;
    outcome.redirect = std::move(x.redirect);
    outcome.stopped_by_sink = x.stopped_by_sink;
    if (x.refusal) {
        outcome.failure = std::string(*x.refusal);
    } else if (rc != CURLE_OK && !x.stopped_by_sink && !outcome.redirect) {
        outcome.failure = curl_failure_text(rc, detail);
    }
    return outcome;
}

}  // namespace corvalite::net
