/*
 * Derives the policy's two host allowlists from the primary and backup base addresses, each parsed
 * and form-checked under the API URL label.
 */
#include "net/network_allowlists.hpp"

#include <fmt/format.h>

#include "net/network_policy.hpp"
#include "net/network_policy_messages.hpp"

namespace corvalite::net {
namespace {

Result<std::string> base_host(std::string_view base) {
    const std::string_view label = policy_messages::kApiUrlLabel;
    const Result<ParsedUrl> url = parse_checked_url(base, label);
    if (!url) return url.error();
    if (!url->host || url->host->empty()) return Error(policy_messages::url_missing_host(label));
    return *url->host;
}

}  // namespace

Result<NetworkAllowlists> network_allowlists_from_bases(std::string_view primary_api_base,
                                                        std::string_view backup_api_base) {
    const Result<std::string> api_host = base_host(primary_api_base);
    if (!api_host) return api_host.error();
    const Result<std::string> site_host = base_host(backup_api_base);
    if (!site_host) return site_host.error();
    return NetworkAllowlists{{*api_host, *site_host}, {*site_host, fmt::format("www.{}", *site_host)}};
}

}  // namespace corvalite::net
