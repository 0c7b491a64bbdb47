// The answer to a submission: the first line is the HTTP status (three digits, 200
// when there are none), the rest the body. Read in both flavours of the submission
// answer and as the hardware-only answer of `submit`; the links they keep have passed
// the results-link check.

#include <cstdlib>

#include "fuzz_input.hpp"
#include "net/network_policy.hpp"
#include "results_service/hardware_only_submission.hpp"
#include "results_service/submit_response.hpp"

namespace {

using namespace corvalite;

const net::NetworkAllowlists& allowlists() {
    static const auto lists =
        net::network_allowlists_from_bases("https://api.corvalite.invalid/api", "https://corvalite.invalid/api");
    if (!lists) std::abort();
    return *lists;
}

void check_link(const std::optional<std::string>& link) {
    if (link && !net::validate_results_url(*link, allowlists())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [status_line, body] = fuzz::first_line(fuzz::as_text(data, size));
    net::HttpResponse response;
    response.status = fuzz::leading_number(status_line, 200);
    response.body = std::string(body);
    const net::HttpOutcome outcome(response);
    for (const auto flavour : {results_service::SubmitFlavour::plain, results_service::SubmitFlavour::verified}) {
        const auto answer = results_service::parse_submit_response(outcome, flavour, allowlists());
        if (!answer) {
            if (answer.error().message().empty()) std::abort();
            continue;
        }
        if (!response.success() || !answer->success) std::abort();
        check_link(answer->view_url);
        check_link(answer->share_url);
    }
    const auto links = results_service::read_hardware_only_answer(outcome, allowlists());
    if (links && !response.success()) std::abort();
    return 0;
}
