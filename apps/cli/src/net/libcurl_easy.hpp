#pragma once
// What every libcurl transfer of the program shares: one owned easy handle, libcurl's
// process-wide set-up, the library's own description of a failed transfer, and the
// reading of the status lines its header callback is handed.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/error.hpp"
#include "net/libcurl_api.hpp"

namespace corvalite::net {

/// Frees an easy handle.
struct CurlEasyDeleter {
    void operator()(CURL* handle) const { libcurl::api().easy_cleanup(handle); }
};

/// An owned libcurl easy handle.
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

/// A fresh easy handle, libcurl's global state being set up first (once per process).
/// The error carries libcurl's description when either step fails.
Result<CurlEasy> make_curl_easy();

/// libcurl's description of a failed transfer: the detail it wrote into the transfer's
/// error buffer (CURLOPT_ERRORBUFFER), or the code's generic text when it wrote none.
std::string curl_failure_text(CURLcode code, const char* detail);

/// The code of a status line as the header callback receives it ("HTTP/1.1 404 Not
/// Found\r\n" gives 404, one without a three-digit code after the first blank gives 0);
/// nullopt for a line that is not a status line (any other header, the blank line).
std::optional<long> status_line_code(std::string_view line);

/// The value of a "Content-Length" header line as the header callback receives it
/// (name matched in any case, blanks around the value allowed); nullopt for any other
/// line and for a value that is not a whole number.
std::optional<std::uint64_t> content_length_header(std::string_view line);

}  // namespace corvalite::net
