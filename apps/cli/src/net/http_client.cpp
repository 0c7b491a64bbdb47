/*
 * Sends one HTTP request through a libcurl handle that is reused, or created on first use, and
 * collects the answer in memory. MemorySink decides at the head whether the body is wanted and
 * whether its announced length fits, then caps each write at kMaxAnswerBytes. After the transfer,
 * send reads the sink's flags to tell apart a missing status, an oversized body and a body that
 * broke off.
 */
#include "net/http_client.hpp"

#include <string_view>

#include "net/http_error_text.hpp"
#include "net/http_transfer.hpp"

namespace corvalite::net {
namespace {

/// Keeps the body in memory, up to kMaxAnswerBytes, when the request wants it.
class MemorySink final : public BodySink {
public:
    explicit MemorySink(BodyReading reading) : reading_(reading) {}

    // Returning false stops the transfer after the head while the status is still kept.
    bool begin(long status, std::optional<std::uint64_t> content_length) override {
        if (!wants_body(status)) {
            stopped_after_head_ = true;
            return false;
        }
        if (content_length && *content_length > kMaxAnswerBytes) {
            too_large_ = true;
            return false;  // refused before a byte of it is read
        }
        return true;
    }

    bool write(const char* data, std::size_t size) override {
        // The check subtracts from the remaining room so it cannot overflow, and body_ never
        // passes the cap. For example, with 1,048,000 bytes held, a 1,000-byte chunk is refused
        // because only 576 bytes of room remain.
        if (size > kMaxAnswerBytes - body_.size()) {
            too_large_ = true;
            return false;
        }
        body_.append(data, size);
        return true;
    }

    bool stopped_after_head() const { return stopped_after_head_; }
    bool too_large() const { return too_large_; }
    std::string take_body() { return std::move(body_); }

private:
    bool wants_body(long status) const {
        switch (reading_) {
            case BodyReading::always: return true;
            case BodyReading::on_success: return is_success_status(status);
            case BodyReading::never: return false;
        }
        // Reached only for a value outside the enumerators, and then the body is read.
        return true;
    }

    BodyReading reading_;
    bool stopped_after_head_ = false;
    bool too_large_ = false;
    std::string body_;
};

}  // namespace

Result<HttpClient> HttpClient::create(std::chrono::milliseconds total_timeout) {
    auto handle = make_curl_easy();
    if (!handle) return handle.error();
    return HttpClient(std::move(handle).value(), total_timeout);
}

HttpOutcome HttpClient::send(const HttpRequest& request) {
    // A client from with_defaults has an empty handle until this point, and a failure to create it
    // becomes this request's error.
    if (!handle_) {
        auto handle = make_curl_easy();
        if (!handle) return Error(request_error_text(request.url, handle.error().message()));
        handle_ = std::move(handle).value();
    }
    TransferRequest transfer;
    transfer.url = request.url;
    transfer.json_body = request.json_body;
    transfer.limits.total = total_timeout_;
    // Nothing may reach the service twice.
    transfer.fresh_connection = true;
    MemorySink sink(request.body_reading);
    const TransferOutcome outcome = perform_transfer(handle_.get(), transfer, sink);
    if (!outcome.status) return Error(request_error_text(request.url, outcome.failure.value_or("no answer")));

    HttpResponse response;
    response.status = *outcome.status;
    // An oversized body is dropped entirely and reported as a body error, not as a request error,
    // so the status still stands.
    if (sink.too_large()) {
        response.body_error = body_error_text(answer_too_large_text(kMaxAnswerBytes));
    } else {
        response.body = sink.take_body();
        if (outcome.failure) response.body_error = body_error_text(*outcome.failure);
    }
    return response;
}

}  // namespace corvalite::net
