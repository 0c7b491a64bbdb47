// The network policy on addresses from outside: a base address given with --api-url
// and the results links of an answer, with the unsafe-network override off and on (the
// first byte chooses). An accepted address is http or https and passes its own check
// again unchanged.

#include <cstdlib>

#include "fuzz_input.hpp"
#include "net/network_allowlists.hpp"
#include "net/network_policy.hpp"

namespace {

using namespace corvalite;

const net::NetworkAllowlists& allowlists() {
    static const auto lists =
        net::network_allowlists_from_bases("https://api.corvalite.invalid/api", "https://corvalite.invalid/api");
    if (!lists) std::abort();
    return *lists;
}

template <class Check>
void check_stable(Check check, std::string_view text) {
    const auto first = check(text, allowlists());
    if (!first) {
        if (first.error().message().empty()) std::abort();
        return;
    }
    if (!first->starts_with("http://") && !first->starts_with("https://")) std::abort();
    const auto second = check(*first, allowlists());
    if (!second || *second != *first) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1) {
        setenv("CORVALITE_ALLOW_UNSAFE_NETWORK", "1", 1);
    } else {
        unsetenv("CORVALITE_ALLOW_UNSAFE_NETWORK");
    }
    const std::string_view text = fuzz::as_text(data + 1, size - 1);
    check_stable(net::validate_api_url, text);
    check_stable(net::validate_results_url, text);
    return 0;
}
