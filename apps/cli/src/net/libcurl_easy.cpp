/*
 * Makes easy handles once the library has loaded, picks the text for a failed transfer, and parses
 * the status and Content-Length lines the header callback receives, both with std::from_chars,
 * which must consume the whole field.
 */
#include "net/libcurl_easy.hpp"

#include <charconv>

#include "common/ascii.hpp"

namespace corvalite::net {

Result<CurlEasy> make_curl_easy() {
    if (const auto& library = libcurl::load(); !library) return library.error();
    // Thread-safe since libcurl 7.84; done once, before the first handle exists.
    static const CURLcode global = libcurl::api().global_init(CURL_GLOBAL_DEFAULT);
    // The static keeps the first result, so a failed global set-up fails every later call the same
    // way, without a retry.
    if (global != CURLE_OK) return Error(libcurl::api().easy_strerror(global));
    CurlEasy handle(libcurl::api().easy_init());
    if (!handle) return Error("cannot create an HTTP client");
    return handle;
}

std::string curl_failure_text(CURLcode code, const char* detail) {
    return detail && *detail ? std::string(detail) : std::string(libcurl::api().easy_strerror(code));
}

std::optional<long> status_line_code(std::string_view line) {
    if (!line.starts_with("HTTP/")) return std::nullopt;
    const auto space = line.find(' ');
    // A line starting with "HTTP/" but with no blank gives 0, not nullopt, so the header callback
    // still starts a new head on it.
    if (space == std::string_view::npos) return 0;
    // The field is at most three characters: "HTTP/1.1 404 Not Found" gives "404" and 404;
    // "HTTP/1.1 20x" gives 0 because from_chars stops before the x.
    const std::string_view code = line.substr(space + 1, 3);
    long status = 0;
    const auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), status);
    return ec == std::errc() && end == code.data() + code.size() ? status : 0;
}

std::optional<std::uint64_t> content_length_header(std::string_view line) {
    constexpr std::string_view kName = "content-length:";
    if (!ascii_istarts_with(line, kName)) return std::nullopt;
    const std::string_view value = trim_field(line.substr(kName.size()));
    std::uint64_t length = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
    if (value.empty() || ec != std::errc() || end != value.data() + value.size()) return std::nullopt;
    return length;
}

}  // namespace corvalite::net
