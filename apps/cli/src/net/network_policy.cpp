/*
 * Parses address text and applies the program's URL rules in a fixed order: repair to UTF-8, trim,
 * parse, check scheme, credentials and fragment, then check the host against an allowlist or only
 * the transport, then each kind's path rule. The validators return the serialised address without
 * trailing slashes. Each check reads the override variable afresh.
 */
#include "net/network_policy.hpp"

#include "common/utf8.hpp"
#include "net/network_env.hpp"
#include "net/network_policy_messages.hpp"

namespace corvalite::net {
namespace {

namespace msg = policy_messages;

// Matches whole path segments: with root "/results", "/results" and "/results/x" pass but
// "/resultsx" does not.
bool is_path_at_or_below(std::string_view path, std::string_view root) {
    return path == root || (path.starts_with(root) && path.substr(root.size()).starts_with('/'));
}

/// The policy over one URL; without an allowlist every https host passes.
Status check_policy(const ParsedUrl& url, const HostAllowlist* allowlist, std::string_view label) {
    if (!url.host || url.host->empty()) return Error(msg::url_missing_host(label));
    const std::string& host = *url.host;
    const bool override_on = unsafe_network_override_enabled();
    // Local hosts pass under either scheme, with or without the override, and are never compared
    // with the allowlist.
    if (is_local_host(host)) return {};
    if (url.scheme == "https") {
        // Over https a host passes when no allowlist is given, when it equals either entry byte
        // for byte, or when the override is on.
        if (!allowlist || host == (*allowlist)[0] || host == (*allowlist)[1] || override_on) return {};
        return Error(msg::url_host_not_allowlisted(label, host));
    }
    // Plain http to any other host needs the override; otherwise the message asks for https.
    if (override_on) return {};
    return Error(msg::url_needs_https(label));
}

}  // namespace

Result<ParsedUrl> parse_checked_url(std::string_view text, std::string_view label) {
    // Invalid bytes are replaced before trimming, so the parser and the error messages see valid
    // UTF-8.
    const std::string valid = utf8_lossy(text);
    const std::string_view trimmed = trim_unicode_white_space(valid);
    if (trimmed.empty()) return Error(msg::url_empty(label));
    Result<ParsedUrl> url = parse_url(trimmed);
    if (!url) return Error(msg::url_not_valid(label, url.error().message()));
    if (Status form = check_url_form(*url, label); !form) return form.error();
    return url;
}

Status check_url_form(const ParsedUrl& url, std::string_view label) {
    if (url.scheme != "http" && url.scheme != "https") return Error(msg::url_scheme_not_http(label, url.scheme));
    // The parser keeps an empty user name or password as none, so any text here is real.
    if (!url.username.empty() || !url.password.empty()) return Error(msg::url_has_credentials(label));
    if (url.fragment) return Error(msg::url_has_fragment(label));
    return {};
}

Status check_network_policy(const ParsedUrl& url, const HostAllowlist& allowlist, std::string_view label) {
    return check_policy(url, &allowlist, label);
}

Status check_transport_policy(const ParsedUrl& url, std::string_view label) {
    return check_policy(url, nullptr, label);
}

std::string url_text_without_trailing_slash(const ParsedUrl& url) {
    ParsedUrl copy = url;
    copy.fragment.reset();
    std::string text = url_href(copy);
    while (!text.empty() && text.back() == '/') text.pop_back();
    return text;
}

Result<std::string> validate_results_url(std::string_view text, const NetworkAllowlists& allowlists) {
    const std::string_view label = msg::kResultsUrlLabel;
    const Result<ParsedUrl> url = parse_checked_url(text, label);
    if (!url) return url.error();
    if (Status allowed = check_network_policy(*url, allowlists.results_hosts, label); !allowed) return allowed.error();
    // A results link must lie at or below /results on a results host; unlike an API address, it
    // may carry a query.
    if (!is_path_at_or_below(url->path, "/results")) return Error(std::string(msg::kResultsUrlNotResults));
    return url_text_without_trailing_slash(*url);
}

Result<std::string> validate_api_url(std::string_view text, const NetworkAllowlists& allowlists) {
    const std::string_view label = msg::kApiUrlLabel;
    const Result<ParsedUrl> url = parse_checked_url(text, label);
    if (!url) return url.error();
    if (Status allowed = check_network_policy(*url, allowlists.api_hosts, label); !allowed) return allowed.error();
    if (url->query) return Error(std::string(msg::kApiUrlHasQuery));
    std::string_view path = url->path;
    while (path.ends_with('/')) path.remove_suffix(1);
    if (!is_path_at_or_below(path, "/api")) return Error(std::string(msg::kApiUrlNotApi));
    return url_text_without_trailing_slash(*url);
}

}  // namespace corvalite::net
