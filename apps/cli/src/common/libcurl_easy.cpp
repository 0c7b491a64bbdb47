/*
 * Creates libcurl easy handles once the library is loaded and its global setup has run, and turns
 * libcurl failure codes and HTTP status lines into text and numbers.
 */
#include "common/libcurl_easy.hpp"

#include <charconv>

namespace corvalite {

Result<CurlEasy> make_curl_easy() {
    if (const auto& library = libcurl::load(); !library) return library.error();
    // Thread-safe since libcurl 7.84; done once, before the first handle exists.
    static const CURLcode global = libcurl::api().global_init(CURL_GLOBAL_DEFAULT);
    // The static keeps its first result, so a failed global setup fails this call and every later
    // one.
    if (global != CURLE_OK) return Error(libcurl::api().easy_strerror(global));
    CurlEasy handle(libcurl::api().easy_init());
    if (!handle) return Error("cannot create an HTTP client");
    return handle;
}

std::string curl_failure_text(CURLcode code, const char* detail) {
    // Text in libcurl's detail buffer is preferred; a null or empty buffer falls back to the
    // generic text for the code.
    return detail && *detail ? std::string(detail) : std::string(libcurl::api().easy_strerror(code));
}

std::optional<long> status_line_code(std::string_view line) {
    if (!line.starts_with("HTTP/")) return std::nullopt;
    const auto space = line.find(' ');
    // A non-HTTP line gives nullopt; an HTTP line with no code, or with a code that does not
    // parse, gives 0.
    if (space == std::string_view::npos) return 0;
    const std::string_view code = line.substr(space + 1, 3);
    long status = 0;
    const auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), status);
    // The up to three characters after the first space must all parse, so "HTTP/1.1 200 OK" gives
    // 200 and "HTTP/1.1 2x0" gives 0.
    return ec == std::errc() && end == code.data() + code.size() ? status : 0;
}

}  // namespace corvalite
