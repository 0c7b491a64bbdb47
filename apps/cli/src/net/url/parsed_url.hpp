#pragma once
// A web address split into its parts, read and written the way browsers do (the
// WHATWG URL rules), on its own or relative to a base address.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/error.hpp"

namespace corvalite::net {

/// The parts of an absolute URL, each already in its serialised (escaped) form.
struct ParsedUrl {
    std::string scheme;    // lower case, without ":"
    std::string username;  // empty when none
    std::string password;  // empty when none
    /// Domain (lower case), dotted IPv4, "[...]" IPv6, or an opaque host; none for
    /// addresses such as "mailto:x".
    std::optional<std::string> host;
    std::optional<std::uint16_t> port;    // none when absent or the scheme's default
    std::string path;                     // "/a/b" with "." and ".." resolved, or an opaque path
    std::optional<std::string> query;     // without "?"; "" for a lone "?"
    std::optional<std::string> fragment;  // without "#"; "" for a lone "#"

    friend bool operator==(const ParsedUrl&, const ParsedUrl&) = default;
};

/// Parses an absolute address. The text must be valid UTF-8; leading and trailing
/// control characters and spaces are ignored, tabs and line breaks anywhere dropped.
/// The error's message is one of the parser's fault texts (url_faults.hpp).
Result<ParsedUrl> parse_url(std::string_view text);

/// Parses an address relative to `base` (an address parse_url gave), as a browser
/// resolves a link: "../x", "//host/x", "?q" or "#f" take what they lack from the base;
/// an absolute address stands on its own, except that "http:x" with the base's special
/// scheme is relative too. The same text rules and fault texts as above.
Result<ParsedUrl> parse_url(std::string_view text, const ParsedUrl& base);

/// Whether the path is opaque ("mailto:x", "foo:"): kept as written rather than a list
/// of segments; such an address has no host and no "/" at the start of its path.
bool has_opaque_path(const ParsedUrl& url);

/// The whole address as text ("href"): "https://example.com/" for "HTTPS://Example.com:443".
std::string url_href(const ParsedUrl& url);

}  // namespace corvalite::net
