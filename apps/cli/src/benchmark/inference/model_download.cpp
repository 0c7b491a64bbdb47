#include "benchmark/inference/model_download.hpp"

#include <charconv>
#include <memory>
#include <optional>

#include <curl/curl.h>

#include "benchmark/inference/model_cache_messages.hpp"
#include "benchmark/inference/progress_bar.hpp"
#include "benchmark/inference/staged_file.hpp"
#include "common/ascii.hpp"
#include "common/http_status.hpp"
#include "common/libcurl_easy.hpp"

namespace corvalite::inference {
namespace {

constexpr long kMaxRedirects = 10;
constexpr long kReceiveBufferBytes = 512 * 1024;

/// The state of one transfer, shared with libcurl's callbacks.
struct Transfer {
    const ModelCacheFolder* folder = nullptr;
    console::Output* out = nullptr;
    std::uint64_t fallback_total = 0;

    // The response head being read; redirects and interim answers come first.
    long head_status = 0;
    bool head_has_location = false;
    std::optional<std::uint64_t> head_length;

    std::optional<long> final_status;  ///< status of the answer whose body is the file
    std::optional<std::uint64_t> content_length;
    std::optional<ProgressBar> bar;
    std::optional<StagedFile> file;
    std::uint64_t received = 0;
    std::optional<Error> local_error;  ///< an I/O error on our side that stopped the transfer
};

std::optional<std::uint64_t> parse_u64(std::string_view text) {
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

bool is_success(long status) { return status >= 200 && status <= 299; }

/// The final answer's head is complete: start the bar and the staged file when it is a success.
bool begin_body(Transfer& t, long status, std::optional<std::uint64_t> length) {
    t.final_status = status;
    if (!is_success(status)) return false;  // stop before any byte of the error body
    t.content_length = length;
    t.bar.emplace(*t.out, length ? *length : t.fallback_total);
    auto file = StagedFile::create(*t.folder);
    if (!file) {
        t.local_error = file.error();
        return false;
    }
    t.file.emplace(std::move(file).value());
    return true;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (t.final_status) return n;  // trailers after the body
    const std::string_view line(data, n);
    if (const auto code = status_line_code(line)) {
        t.head_status = *code;
        t.head_has_location = false;
        t.head_length.reset();
    } else if (ascii_istarts_with(line, "location:")) {
        t.head_has_location = true;
    } else if (ascii_istarts_with(line, "content-length:")) {
        t.head_length = parse_u64(trim_field(line.substr(15)));
    } else if (trim_field(line).empty()) {
        const long status = t.head_status;
        const bool interim = status >= 100 && status <= 199;
        const bool followed = status >= 300 && status <= 399 && status != 304 && t.head_has_location;
        if (!interim && !followed && !begin_body(t, status, t.head_length)) return 0;
    }
    return n;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (!t.file) return n;  // nothing but the final answer's body is kept
    if (Status s = t.file->write_all(data, n); !s) {
        t.local_error = s.error();
        return 0;
    }
    t.received += n;
    t.bar->set_position(t.received);
    return n;
}

}  // namespace

Result<std::uint64_t> download_model_file(const std::string& url, const ModelCacheFolder& folder,
                                          std::string_view filename, std::uint64_t fallback_total,
                                          console::Output& out) {
    auto curl = make_curl_easy();
    if (!curl) return Error(std::string(model_messages::kStartFailed), curl.error());

    Transfer t;
    t.folder = &folder;
    t.out = &out;
    t.fallback_total = fallback_total;
    char detail[CURL_ERROR_SIZE] = {};
    const std::string agent(kDownloadUserAgent);

    CURL* c = curl->get();
    libcurl::api().easy_setopt(c, CURLOPT_URL, url.c_str());
    libcurl::api().easy_setopt(c, CURLOPT_USERAGENT, agent.c_str());
    libcurl::api().easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    libcurl::api().easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
    libcurl::api().easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    libcurl::api().easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    libcurl::api().easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // A proxy's CONNECT answer must not be taken for the hub's answer.
    libcurl::api().easy_setopt(c, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    libcurl::api().easy_setopt(c, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    libcurl::api().easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
    libcurl::api().easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
    libcurl::api().easy_setopt(c, CURLOPT_HEADERDATA, &t);
    libcurl::api().easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
    libcurl::api().easy_setopt(c, CURLOPT_WRITEDATA, &t);

    const CURLcode rc = libcurl::api().easy_perform(c);
    if (t.bar) t.bar->finish();

    if (t.local_error) return *t.local_error;
    if (!t.final_status && rc == CURLE_OK) {
        // An answer without a head we could read (HTTP/0.9 style): judge it by the code curl saw.
        long status = 0;
        libcurl::api().easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        if (!begin_body(t, status, std::nullopt) && t.local_error) return *t.local_error;
    }
    if (t.final_status && !is_success(*t.final_status)) {
        return Error(model_messages::http_status(http_status_text(*t.final_status)));
    }
    if (rc != CURLE_OK) {
        const auto message = t.final_status ? model_messages::kChunkFailed : model_messages::kStartFailed;
        return Error(std::string(message), Error(curl_failure_text(rc, detail)));
    }
    if (t.content_length && t.received != *t.content_length) {
        return Error(std::string(model_messages::kChunkFailed),
                     Error(model_messages::short_body(t.received, *t.content_length)));
    }
    if (Status s = t.file->publish(filename); !s) return s.error();
    return t.received;
}

}  // namespace corvalite::inference
