#include "benchmark/inference/model_download.hpp"

#include <cerrno>
#include <optional>
#include <system_error>

#include "benchmark/inference/model_cache_messages.hpp"
#include "benchmark/inference/progress_bar.hpp"
#include "benchmark/inference/staged_file.hpp"
#include "net/http_status.hpp"
#include "net/http_transfer.hpp"
#include "net/model_hub.hpp"

namespace corvalite::inference {
namespace {

namespace msg = model_messages;

constexpr int kMaxRedirects = 10;
constexpr std::size_t kReceiveBufferBytes = 512 * 1024;

/// Streams a successful answer's body into a staged file in the cache folder, with the
/// progress bar, as long as it begins like a GGUF file and stays within its size limit.
class ModelFileSink final : public net::BodySink {
public:
    ModelFileSink(const ModelCacheFolder& folder, const DownloadRequest& download, console::Output& out)
        : folder_(folder), download_(download), max_bytes_(download_byte_limit(download.expected_bytes)), out_(out) {}

    bool begin(long status, std::optional<std::uint64_t> content_length) override {
        status_ = status;
        if (!net::is_success_status(status)) return false;  // stop before any byte of the error body
        if (content_length && *content_length > max_bytes_) {
            error_ = too_large();
            return false;
        }
        content_length_ = content_length;
        bar_.emplace(out_, content_length ? *content_length : download_.expected_bytes);
        auto file = StagedFile::create(folder_);
        if (!file) {
            error_ = file.error();
            return false;
        }
        file_.emplace(std::move(file).value());
        return true;
    }

    bool write(const char* data, std::size_t size) override {
        if (!still_looks_like_gguf(data, size)) {
            error_ = not_gguf();
            return false;
        }
        if (size > max_bytes_ - received_) {
            error_ = too_large();
            return false;
        }
        if (const std::error_code failed = file_->write_all(data, size)) {
            // The staged file has no name yet: name the file it was to become.
            const std::string path = (folder_.path() / download_.filename).string();
            error_ = Error(msg::write_failed(path, failed.message()));
            out_of_space_ = failed.value() == ENOSPC || failed.value() == EDQUOT;
            return false;
        }
        received_ += size;
        bar_->set_position(received_);
        return true;
    }

    /// The outcome once the transfer has ended: the bytes published under the file's name.
    DownloadOutcome finish(const net::TransferOutcome& outcome) {
        if (bar_) bar_->finish();
        Result<std::uint64_t> bytes = publish(outcome);
        const bool out_of_space = !bytes.ok() && out_of_space_;
        return {std::move(bytes), out_of_space};
    }

private:
    static Error not_gguf() { return Error(std::string(msg::kChunkFailed), Error(std::string(msg::kNotGgufBody))); }
    Error too_large() const { return Error(std::string(msg::kChunkFailed), Error(msg::too_large(max_bytes_))); }

    Result<std::uint64_t> publish(const net::TransferOutcome& outcome) {
        if (error_) return *error_;
        if (status_ && !net::is_success_status(*status_)) {
            return Error(msg::http_status(net::http_status_text(*status_)));
        }
        if (outcome.failure) {
            const auto message = status_ ? msg::kChunkFailed : msg::kStartFailed;
            return Error(std::string(message), Error(*outcome.failure));
        }
        if (content_length_ && received_ != *content_length_) {
            return Error(std::string(msg::kChunkFailed), Error(msg::short_body(received_, *content_length_)));
        }
        if (head_bytes_ != kGgufMagic) return not_gguf();
        if (Status s = file_->publish(download_.filename); !s) return s.error();
        return received_;
    }

    /// Keeps the body's first bytes until they show whether it is a GGUF file; false as
    /// soon as they show it is not.
    bool still_looks_like_gguf(const char* data, std::size_t size) {
        if (head_bytes_.size() >= kGgufMagic.size()) return true;
        head_bytes_.append(data, std::min(size, kGgufMagic.size() - head_bytes_.size()));
        return kGgufMagic.starts_with(head_bytes_);
    }

    const ModelCacheFolder& folder_;
    const DownloadRequest& download_;
    std::uint64_t max_bytes_;
    console::Output& out_;
    std::optional<long> status_;
    std::optional<std::uint64_t> content_length_;
    std::optional<ProgressBar> bar_;
    std::optional<StagedFile> file_;
    std::uint64_t received_ = 0;
    std::string head_bytes_;
    std::optional<Error> error_;  ///< an error on our side (I/O, a foreign body) that stopped the transfer
    bool out_of_space_ = false;   ///< that error is a write the file system had no room for
};

/// The address a redirect answer names, once it has passed the hub's own rule.
Result<std::string> next_hop(const std::string& from, const std::string& location) {
    net::HubHop hop = net::next_hub_hop(from, location);
    if (!hop.address) return Error(std::string(msg::kRedirectUnusable));
    if (hop.refusal) return Error(msg::redirect_refused(*hop.address, *hop.refusal));
    return std::move(*hop.address);
}

}  // namespace

std::uint64_t download_byte_limit(std::uint64_t expected_bytes) {
    constexpr std::uint64_t kMax = UINT64_MAX / kDownloadSizeFactor;
    return expected_bytes > kMax ? UINT64_MAX : expected_bytes * kDownloadSizeFactor;
}

DownloadOutcome download_model_file(const DownloadRequest& download, const ModelCacheFolder& folder,
                                    console::Output& out) {
    const DownloadLimits& limits = download.limits;
    auto curl = net::make_curl_easy();
    if (!curl) return {Error(std::string(msg::kStartFailed), curl.error())};

    net::TransferRequest request;
    request.url = download.url;
    request.user_agent = kDownloadUserAgent;
    request.limits.connect = limits.connect_timeout;
    request.limits.stall_bytes = limits.stall_bytes;
    request.limits.stall_window = limits.stall_window;
    request.report_redirects = true;  // followed here, hop by hop, so that each hop is checked first
    request.receive_buffer = kReceiveBufferBytes;
    for (int hops = 0;; ++hops) {
        ModelFileSink sink(folder, download, out);
        const net::TransferOutcome outcome = net::perform_transfer(curl->get(), request, sink);
        if (!outcome.redirect) return sink.finish(outcome);
        if (hops == kMaxRedirects) {
            return {Error(std::string(msg::kStartFailed), Error(msg::too_many_redirects(kMaxRedirects)))};
        }
        auto next = next_hop(request.url, *outcome.redirect);
        if (!next) return {Error(std::string(msg::kStartFailed), next.error())};
        request.url = std::move(next).value();
    }
}

}  // namespace corvalite::inference
