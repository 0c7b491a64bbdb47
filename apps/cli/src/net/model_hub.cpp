#include "net/model_hub.hpp"

#include <fmt/format.h>

#include "net/network_policy.hpp"

namespace corvalite::net {

Result<std::string> validate_model_hub_url(std::string_view text) {
    const Result<ParsedUrl> url = parse_checked_url(text, kModelHubUrlLabel);
    if (!url) return url.error();
    if (Status allowed = check_transport_policy(*url, kModelHubUrlLabel); !allowed) return allowed.error();
    return url_text_without_trailing_slash(*url);
}

std::string model_download_url(std::string_view hub_url, std::string_view model_id, std::string_view revision,
                               std::string_view filename) {
    return fmt::format("{}/{}/resolve/{}/{}", hub_url, model_id, revision, filename);
}

}  // namespace corvalite::net
