#include "benchmark/inference/model_download.hpp"

#include <algorithm>
#include <memory>
#include <optional>

#include <curl/curl.h>

#include "benchmark/inference/model_cache_messages.hpp"
#include "net/model_hub.hpp"
#include "benchmark/inference/progress_bar.hpp"
#include "benchmark/inference/staged_file.hpp"
#include "common/ascii.hpp"
#include "net/http_status.hpp"
#include "net/libcurl_easy.hpp"

namespace corvalite::inference {
namespace {

namespace msg = model_messages;

constexpr int kMaxRedirects = 10;
constexpr long kReceiveBufferBytes = 512 * 1024;

/// The state of one request (one hop), shared with libcurl's callbacks.
struct Transfer {
    const ModelCacheFolder* folder = nullptr;
    console::Output* out = nullptr;
    std::uint64_t fallback_total = 0;

    // The response head being read; interim answers come first.
    long head_status = 0;
    std::optional<std::string> head_location;
    std::optional<std::uint64_t> head_length;

    bool redirected = false;           ///< the answer sends us elsewhere; its body is not read
    std::optional<long> final_status;  ///< status of the answer whose body is the file
    std::optional<std::uint64_t> content_length;
    std::optional<ProgressBar> bar;
    std::optional<StagedFile> file;
    std::uint64_t received = 0;
    std::string head_bytes;            ///< the body's first bytes, until they can be told from GGUF
    std::optional<Error> local_error;  ///< an error on our side (I/O, a foreign body) that stopped the transfer
};

bool is_success(long status) { return status >= 200 && status <= 299; }

bool is_redirect(long status, bool has_location) {
    return status >= 300 && status <= 399 && status != 304 && has_location;
}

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
    if (const auto code = net::status_line_code(line)) {
        t.head_status = *code;
        t.head_location.reset();
        t.head_length.reset();
    } else if (ascii_istarts_with(line, "location:")) {
        t.head_location = std::string(trim_field(line.substr(9)));
    } else if (const auto length = net::content_length_header(line)) {
        t.head_length = length;
    } else if (trim_field(line).empty()) {
        const long status = t.head_status;
        if (status >= 100 && status <= 199) return n;  // interim; the answer follows
        if (is_redirect(status, t.head_location.has_value())) {
            t.redirected = true;  // the next hop is checked before it is requested
            return 0;
        }
        if (!begin_body(t, status, t.head_length)) return 0;
    }
    return n;
}

/// Keeps the body's first bytes until they show whether it is a GGUF file; false as
/// soon as they show it is not.
bool still_looks_like_gguf(Transfer& t, const char* data, std::size_t n) {
    if (t.head_bytes.size() >= kGgufMagic.size()) return true;
    t.head_bytes.append(data, std::min(n, kGgufMagic.size() - t.head_bytes.size()));
    return kGgufMagic.starts_with(t.head_bytes);
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (!t.file) return n;  // nothing but the final answer's body is kept
    if (!still_looks_like_gguf(t, data, n)) {
        t.local_error = Error(std::string(msg::kChunkFailed), Error(std::string(msg::kNotGgufBody)));
        return 0;
    }
    if (Status s = t.file->write_all(data, n); !s) {
        t.local_error = s.error();
        return 0;
    }
    t.received += n;
    t.bar->set_position(t.received);
    return n;
}

/// Requests one address with the transfer's callbacks and waits for the outcome.
CURLcode perform(CURL* c, const std::string& url, Transfer& t, char* detail) {
    detail[0] = '\0';
    net::libcurl::api().easy_setopt(c, CURLOPT_URL, url.c_str());
    net::libcurl::api().easy_setopt(c, CURLOPT_HEADERDATA, &t);
    net::libcurl::api().easy_setopt(c, CURLOPT_WRITEDATA, &t);
    return net::libcurl::api().easy_perform(c);
}

/// Sets what every hop of the download shares.
void set_common_options(CURL* c, const std::string& agent, const DownloadLimits& limits, char* detail) {
    const auto window = std::max<long>(1, static_cast<long>(limits.stall_window.count()));
    net::libcurl::api().easy_setopt(c, CURLOPT_USERAGENT, agent.c_str());
    // Redirects are followed here, hop by hop, so that each hop is checked first.
    net::libcurl::api().easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    net::libcurl::api().easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    net::libcurl::api().easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    net::libcurl::api().easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                               static_cast<long>(std::chrono::milliseconds(limits.connect_timeout).count()));
    // libcurl measures a rate: fewer than stall_bytes over the window is below this one.
    net::libcurl::api().easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, std::max<long>(1, limits.stall_bytes / window));
    net::libcurl::api().easy_setopt(c, CURLOPT_LOW_SPEED_TIME, window);
    // A proxy's CONNECT answer must not be taken for the hub's answer.
    net::libcurl::api().easy_setopt(c, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    net::libcurl::api().easy_setopt(c, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    net::libcurl::api().easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
    net::libcurl::api().easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
    net::libcurl::api().easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
}

struct UrlDeleter {
    void operator()(CURLU* u) const { net::libcurl::api().url_cleanup(u); }
};

/// The Location of a redirect resolved against the address that answered, as libcurl
/// resolves it when it follows a redirect itself.
std::optional<std::string> resolve_location(const std::string& from, const std::string& location) {
    std::unique_ptr<CURLU, UrlDeleter> url(net::libcurl::api().url());
    if (!url || net::libcurl::api().url_set(url.get(), CURLUPART_URL, from.c_str(), 0) != CURLUE_OK ||
        net::libcurl::api().url_set(url.get(), CURLUPART_URL, location.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return std::nullopt;
    }
    char* text = nullptr;
    if (net::libcurl::api().url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK || !text) return std::nullopt;
    std::string resolved(text);
    net::libcurl::api().free(text);
    return resolved;
}

/// The address a redirect answer names, once it has passed the hub's own rule.
Result<std::string> next_hop(const std::string& from, const std::string& location) {
    const std::optional<std::string> next = resolve_location(from, location);
    if (!next) return Error(std::string(msg::kRedirectUnusable));
    if (auto allowed = net::validate_model_hub_url(*next); !allowed) {
        return Error(msg::redirect_refused(*next, allowed.error().message()));
    }
    return *next;
}

/// The outcome of the final answer once its transfer has ended.
Result<std::uint64_t> finish(CURL* c, Transfer& t, CURLcode rc, const char* detail, std::string_view filename) {
    if (t.local_error) return *t.local_error;
    if (!t.final_status && rc == CURLE_OK) {
        // An answer without a head we could read (HTTP/0.9 style): judge it by the code curl saw.
        long status = 0;
        net::libcurl::api().easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        if (!begin_body(t, status, std::nullopt) && t.local_error) return *t.local_error;
    }
    if (t.final_status && !is_success(*t.final_status)) {
        return Error(msg::http_status(net::http_status_text(*t.final_status)));
    }
    if (rc != CURLE_OK) {
        const auto message = t.final_status ? msg::kChunkFailed : msg::kStartFailed;
        return Error(std::string(message), Error(net::curl_failure_text(rc, detail)));
    }
    if (t.content_length && t.received != *t.content_length) {
        return Error(std::string(msg::kChunkFailed), Error(msg::short_body(t.received, *t.content_length)));
    }
    if (t.head_bytes != kGgufMagic) {
        return Error(std::string(msg::kChunkFailed), Error(std::string(msg::kNotGgufBody)));
    }
    if (Status s = t.file->publish(filename); !s) return s.error();
    return t.received;
}

}  // namespace

Result<std::uint64_t> download_model_file(const std::string& url, const ModelCacheFolder& folder,
                                          std::string_view filename, std::uint64_t fallback_total,
                                          const DownloadLimits& limits, console::Output& out) {
    auto curl = net::make_curl_easy();
    if (!curl) return Error(std::string(msg::kStartFailed), curl.error());
    CURL* c = curl->get();
    char detail[CURL_ERROR_SIZE] = {};
    const std::string agent(kDownloadUserAgent);
    set_common_options(c, agent, limits, detail);

    std::string address = url;
    for (int hops = 0;; ++hops) {
        Transfer t;
        t.folder = &folder;
        t.out = &out;
        t.fallback_total = fallback_total;
        const CURLcode rc = perform(c, address, t, detail);
        if (t.bar) t.bar->finish();
        if (!t.redirected) return finish(c, t, rc, detail, filename);
        if (hops == kMaxRedirects) return Error(std::string(msg::kStartFailed), Error(msg::too_many_redirects(kMaxRedirects)));
        auto next = next_hop(address, *t.head_location);
        if (!next) return Error(std::string(msg::kStartFailed), next.error());
        address = std::move(next).value();
    }
}

}  // namespace corvalite::inference
