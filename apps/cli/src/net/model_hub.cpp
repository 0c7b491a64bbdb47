#include "net/model_hub.hpp"

#include <fmt/format.h>

#include "common/utf8.hpp"
#include "net/network_policy.hpp"
#include "net/url/parsed_url.hpp"

namespace corvalite::net {

namespace {

/// The hub's rule over an address parsed relative to another: the form of every address
/// the program is given, then the transport policy.
Status check_hub_rule(const ParsedUrl& url) {
    if (Status form = check_url_form(url, kModelHubUrlLabel); !form) return form;
    return check_transport_policy(url, kModelHubUrlLabel);
}

Result<ParsedUrl> checked_hub_url(std::string_view text) {
    Result<ParsedUrl> url = parse_checked_url(text, kModelHubUrlLabel);
    if (!url) return url.error();
    if (Status allowed = check_transport_policy(*url, kModelHubUrlLabel); !allowed) return allowed.error();
    return url;
}

}  // namespace

Result<std::string> validate_model_hub_url(std::string_view text) {
    const Result<ParsedUrl> url = checked_hub_url(text);
    if (!url) return url.error();
    return url_text_without_trailing_slash(*url);
}

HubHop next_hub_hop(std::string_view from, std::string_view location) {
    const Result<ParsedUrl> base = parse_url(from);
    if (!base) return {};
    // A header may carry any bytes, the parser reads UTF-8. Unlike a setting, the text
    // loses no Unicode white space around it: a browser reads a Location the same way.
    const Result<ParsedUrl> next = parse_url(utf8_lossy(location), *base);
    if (!next) return {};
    HubHop hop{url_href(*next), std::nullopt};
    if (const Status allowed = check_hub_rule(*next); !allowed) hop.refusal = allowed.error().message();
    return hop;
}

std::string model_download_url(std::string_view hub_url, std::string_view model_id, std::string_view revision,
                               std::string_view filename) {
    return fmt::format("{}/{}/resolve/{}/{}", hub_url, model_id, revision, filename);
}

}  // namespace corvalite::net
