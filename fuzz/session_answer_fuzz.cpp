// The answers of a session start: the first line is the HTTP status (three digits, 200
// when there are none), the rest the body, read as the capabilities document and as the
// session answer. A kept model digest is 64 lower-case hexadecimal digits.

#include <cstdlib>

#include "fuzz_input.hpp"
#include "results_service/session_start.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvalite;
    const auto [status_line, body] = fuzz::first_line(fuzz::as_text(data, size));
    net::HttpResponse response;
    response.status = fuzz::leading_number(status_line, 200);
    response.body = std::string(body);
    const net::HttpOutcome outcome(response);

    if (const auto note = results_service::capabilities_note(outcome); note && note->empty()) std::abort();
    const auto session = results_service::read_session_answer(outcome);
    if (!session) {
        if (session.error().message().empty()) std::abort();
        return 0;
    }
    if (!response.success()) std::abort();
    if (const auto& digest = session->model_sha256) {
        if (digest->size() != 64) std::abort();
        for (const char c : *digest)
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) std::abort();
    }
    return 0;
}
