/*
 * Validates the hub address setting with libcurl's URL parser and builds one artifact's download
 * address from it. check_model_hub_url loads libcurl and parses the trimmed text. It then requires
 * an http or https scheme, a non-empty host, and https unless the host is local or the override is
 * on. It returns the trimmed input with its trailing slashes removed, not libcurl's rewritten
 * form. model_download_url appends path segments to that result.
 */
#include "benchmark/inference/model_hub.hpp"

#include <memory>

#include <fmt/format.h>

#include "benchmark/inference/model_cache_messages.hpp"
#include "common/ascii.hpp"
#include "common/libcurl_api.hpp"
#include "common/network_env.hpp"
#include "common/utf8.hpp"

namespace corvalite::inference {
namespace {

struct UrlDeleter {
    void operator()(CURLU* u) const { libcurl::api().url_cleanup(u); }
};
struct CurlTextDeleter {
    void operator()(char* p) const { libcurl::api().free(p); }
};
using CurlText = std::unique_ptr<char, CurlTextDeleter>;

// Returns the part as libcurl-allocated text that CurlTextDeleter frees, or null when libcurl
// reports any error, such as a part the URL lacks.
CurlText url_part(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (libcurl::api().url_get(url, part, &text, 0) != CURLUE_OK) return nullptr;
    return CurlText(text);
}

}  // namespace

Result<std::string> check_model_hub_url(std::string_view text, bool unsafe_override) {
    // Invalid UTF-8 is replaced and surrounding Unicode white space is removed before parsing, so
    // input made only of white space counts as empty.
    std::string trimmed(trim_unicode_white_space(utf8_lossy(text)));
    if (trimmed.empty()) return Error(std::string(model_messages::kHubEmpty));

    if (const auto& library = libcurl::load(); !library) return Error(model_messages::hub_invalid(library.error().message()));
    std::unique_ptr<CURLU, UrlDeleter> url(libcurl::api().url());
    if (!url) return Error(model_messages::hub_invalid("out of memory"));
    // CURLU_NON_SUPPORT_SCHEME lets the parser accept any scheme, so an ftp address reaches the
    // scheme check below and gets its message, not a parse error.
    const CURLUcode rc = libcurl::api().url_set(url.get(), CURLUPART_URL, trimmed.c_str(), CURLU_NON_SUPPORT_SCHEME);
    if (rc != CURLUE_OK) {
        return Error(model_messages::hub_invalid(libcurl::api().url_strerror(rc)));
    }
    const CurlText scheme = url_part(url.get(), CURLUPART_SCHEME);
    const std::string scheme_text = scheme ? ascii_lower(scheme.get()) : std::string();
    if (scheme_text != "http" && scheme_text != "https") {
        return Error(model_messages::hub_scheme(scheme_text));
    }
    const CurlText host = url_part(url.get(), CURLUPART_HOST);
    if (!host || !*host.get()) return Error(std::string(model_messages::kHubNoHost));
    // Both scheme and host are lowercased before comparing, so "HTTP" is treated as http and a
    // local host matches in any case.
    if (scheme_text == "http" && !is_local_host(ascii_lower(host.get())) && !unsafe_override) {
        return Error(std::string(model_messages::kHubNeedsHttps));
    }
    while (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
    // Dropping trailing slashes keeps model_download_url from putting a doubled slash before the
    // model id.
    return trimmed;
}

std::string model_download_url(std::string_view hub_url, std::string_view model_id, std::string_view revision,
                               std::string_view filename) {
    return fmt::format("{}/{}/resolve/{}/{}", hub_url, model_id, revision, filename);
}

}  // namespace corvalite::inference
