// The web-address parser. An address that parses is written back (href) and parses
// again to the same parts: the written form is what the client sends and prints.

#include <cstdlib>

#include "fuzz_input.hpp"
#include "net/url/parsed_url.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvalite;
    const auto url = net::parse_url(fuzz::as_text(data, size));
    if (!url) {
        if (url.error().message().empty()) std::abort();
        return 0;
    }
    const std::string href = net::url_href(*url);
    const auto again = net::parse_url(href);
    if (!again || !(*again == *url) || net::url_href(*again) != href) std::abort();
    return 0;
}
