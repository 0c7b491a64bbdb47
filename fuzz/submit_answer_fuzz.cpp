// The answer to a submission: the first line is the HTTP status (three digits, 200
// when there are none), the rest the body. Read in both flavours of the submission
// answer and as the hardware-only answer of `submit`; the links they keep have passed
// the results-link check.

#include <cstdlib>

#include "fuzz_input.hpp"
#include "submit/hardware_only_submission.hpp"
#include "submit/network_policy.hpp"
#include "submit/submit_response.hpp"

namespace {

using namespace corvalite;

const submit::NetworkAllowlists& allowlists() {
    static const auto lists = submit::network_allowlists_from_bases("https://api.corvalite.invalid/api",
                                                                      "https://corvalite.invalid/api");
    if (!lists) std::abort();
    return *lists;
}

void check_link(const std::optional<std::string>& link) {
    if (link && !submit::validate_results_url(*link, allowlists())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [status_line, body] = fuzz::first_line(fuzz::as_text(data, size));
    submit::HttpResponse response;
    response.status = fuzz::leading_number(status_line, 200);
    response.body = std::string(body);
    const submit::HttpOutcome outcome(response);
    for (const auto flavour : {submit::SubmitFlavour::plain, submit::SubmitFlavour::verified}) {
        const auto answer = submit::parse_submit_response(outcome, flavour, allowlists());
        if (!answer) {
            if (answer.error().message().empty()) std::abort();
            continue;
        }
        if (!response.success() || !answer->success) std::abort();
        check_link(answer->view_url);
        check_link(answer->share_url);
    }
    const auto links = submit::read_hardware_only_answer(outcome, allowlists());
    if (links && !response.success()) std::abort();
    return 0;
}
