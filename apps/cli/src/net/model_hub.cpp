#include "net/model_hub.hpp"

#include <fmt/format.h>

#include "net/network_policy.hpp"
#include "net/url/parsed_url.hpp"

namespace corvalite::net {

namespace {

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

Result<std::string> validate_model_hub_redirect(std::string_view text) {
    const Result<ParsedUrl> url = checked_hub_url(text);
    if (!url) return url.error();
    return url_href(*url);
}

std::string model_download_url(std::string_view hub_url, std::string_view model_id, std::string_view revision,
                               std::string_view filename) {
    return fmt::format("{}/{}/resolve/{}/{}", hub_url, model_id, revision, filename);
}

}  // namespace corvalite::net
