#include "net/http_client.hpp"

#include <memory>
#include <string_view>

#include "net/http_error_text.hpp"

namespace corvalite::net {
namespace {

/// What one transfer has seen so far, shared with libcurl's callbacks.
struct Exchange {
    BodyReading reading = BodyReading::always;
    long head_status = 0;                    ///< status line of the head being read
    std::optional<std::uint64_t> head_length;  ///< Content-Length of the head being read
    std::optional<long> status;              ///< the answer's status, once its head is complete
    bool stopped_after_head = false;
    bool too_large = false;  ///< the body announced or sent more than kMaxAnswerBytes
    std::string body;
};

struct HeaderListDeleter {
    void operator()(curl_slist* list) const { libcurl::api().slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

bool wants_body(BodyReading reading, long status) {
    switch (reading) {
        case BodyReading::always: return true;
        case BodyReading::on_success: return status >= 200 && status <= 299;
        case BodyReading::never: return false;
    }
    return true;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto& x = *static_cast<Exchange*>(user);
    const std::size_t n = size * count;
    if (x.status) return n;  // trailers after the body
    const std::string_view line(data, n);
    if (const auto code = status_line_code(line)) {
        x.head_status = *code;
        x.head_length.reset();
    } else if (const auto length = content_length_header(line)) {
        x.head_length = length;
    } else if (line == "\r\n" || line == "\n") {
        if (x.head_status >= 100 && x.head_status <= 199) return n;  // interim; the answer follows
        x.status = x.head_status;
        if (!wants_body(x.reading, x.head_status)) {
            x.stopped_after_head = true;
            return 0;  // ends the transfer here
        }
        if (x.head_length && *x.head_length > kMaxAnswerBytes) {
            x.too_large = true;
            return 0;  // refused before a byte of it is read
        }
    }
    return n;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& x = *static_cast<Exchange*>(user);
    const std::size_t n = size * count;
    if (n > kMaxAnswerBytes - x.body.size()) {
        x.too_large = true;
        return 0;
    }
    x.body.append(data, n);
    return n;
}

/// The request headers: the JSON content type on a body, and no "Expect: 100-continue",
/// which would make every larger body wait for a go-ahead the service may never send.
HeaderList json_body_headers() {
    curl_slist* list = nullptr;
    for (const char* header : {"Content-Type: application/json", "Expect:"}) {
        if (curl_slist* longer = libcurl::api().slist_append(list, header)) list = longer;
    }
    return HeaderList(list);
}

}  // namespace

Result<HttpClient> HttpClient::create(std::chrono::milliseconds total_timeout) {
    auto handle = make_curl_easy();
    if (!handle) return handle.error();
    return HttpClient(std::move(handle).value(), total_timeout);
}

HttpOutcome HttpClient::send(const HttpRequest& request) {
    if (!handle_) {
        auto handle = make_curl_easy();
        if (!handle) return Error(request_error_text(request.url, handle.error().message()));
        handle_ = std::move(handle).value();
    }
    CURL* c = handle_.get();
    libcurl::api().easy_reset(c);

    Exchange x;
    x.reading = request.body_reading;
    char detail[CURL_ERROR_SIZE] = {};
    libcurl::api().easy_setopt(c, CURLOPT_URL, request.url.c_str());
    libcurl::api().easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    libcurl::api().easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    libcurl::api().easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    libcurl::api().easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    libcurl::api().easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // One connection per request: libcurl sends a request again, unasked, when a reused
    // connection closes without an answer, and nothing may reach the service twice.
    libcurl::api().easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    libcurl::api().easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
    // A proxy's CONNECT answer must not be taken for the service's answer.
    libcurl::api().easy_setopt(c, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    libcurl::api().easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
    libcurl::api().easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
    libcurl::api().easy_setopt(c, CURLOPT_HEADERDATA, &x);
    libcurl::api().easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
    libcurl::api().easy_setopt(c, CURLOPT_WRITEDATA, &x);
    if (total_timeout_) libcurl::api().easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(total_timeout_->count()));

    HeaderList headers;
    if (request.json_body) {
        headers = json_body_headers();
        libcurl::api().easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
        libcurl::api().easy_setopt(c, CURLOPT_POST, 1L);
        libcurl::api().easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.json_body->size()));
        libcurl::api().easy_setopt(c, CURLOPT_POSTFIELDS, request.json_body->data());
    }

    const CURLcode rc = libcurl::api().easy_perform(c);
    if (!x.status && rc == CURLE_OK) {
        // An answer whose head never ended in a blank line: take the code libcurl read.
        long code = 0;
        libcurl::api().easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
        if (code != 0) x.status = code;
    }
    // The handle must not keep pointers to this call's buffers and headers.
    libcurl::api().easy_reset(c);
    if (!x.status) return Error(request_error_text(request.url, curl_failure_text(rc, detail)));

    HttpResponse response;
    response.status = *x.status;
    if (x.too_large) {
        response.body_error = body_error_text(answer_too_large_text(kMaxAnswerBytes));
    } else {
        response.body = std::move(x.body);
        if (rc != CURLE_OK && !x.stopped_after_head) response.body_error = body_error_text(curl_failure_text(rc, detail));
    }
    return response;
}

}  // namespace corvalite::net
