#include "common/libcurl_easy.hpp"

namespace corvalite {

Result<CurlEasy> make_curl_easy() {
    // Thread-safe since libcurl 7.84; done once, before the first handle exists.
    static const CURLcode global = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (global != CURLE_OK) return Error(curl_easy_strerror(global));
    CurlEasy handle(curl_easy_init());
    if (!handle) return Error("cannot create an HTTP client");
    return handle;
}

std::string curl_failure_text(CURLcode code, const char* detail) {
    return detail && *detail ? std::string(detail) : std::string(curl_easy_strerror(code));
}

}  // namespace corvalite
