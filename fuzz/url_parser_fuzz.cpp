// The web-address parser, alone and against a base. An address that parses is written
// back (href) and parses again, without a base, to the same parts: the written form is
// what the client sends and prints, and where a redirect goes. The input is read on its
// own, against a base of each kind the rules tell apart, and, when it holds a NUL, as a
// base (before it) and an address relative to that base (after it).

#include <array>
#include <cstdlib>
#include <string_view>

#include "fuzz_input.hpp"
#include "net/url/parsed_url.hpp"

namespace {

using namespace corvalite;

const std::array<net::ParsedUrl, 4>& bases() {
    static const std::array<net::ParsedUrl, 4> parsed = [] {
        std::array<net::ParsedUrl, 4> out;
        const std::array<const char*, 4> texts = {"http://u:p@h:8/a/b/c?q#f", "file:///C:/a/b?q", "sc://h/a/b",
                                                  "mailto:x?q"};
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const auto url = net::parse_url(texts[i]);
            if (!url) std::abort();
            out[i] = *url;
        }
        return out;
    }();
    return parsed;
}

void check_written_back(const Result<net::ParsedUrl>& url) {
    if (!url) {
        if (url.error().message().empty()) std::abort();
        return;
    }
    const std::string href = net::url_href(*url);
    const auto again = net::parse_url(href);
    if (!again || !(*again == *url) || net::url_href(*again) != href) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    check_written_back(net::parse_url(text));
    for (const net::ParsedUrl& base : bases()) check_written_back(net::parse_url(text, base));
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        const auto base = net::parse_url(text.substr(0, nul));
        if (base) check_written_back(net::parse_url(text.substr(nul + 1), *base));
    }
    return 0;
}
