#include "benchmark/inference/model_download.hpp"

#include <optional>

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
/// progress bar, as long as it begins like a GGUF file.
class ModelFileSink final : public net::BodySink {
public:
    ModelFileSink(const ModelCacheFolder& folder, std::uint64_t fallback_total, console::Output& out)
        : folder_(folder), fallback_total_(fallback_total), out_(out) {}

    bool begin(long status, std::optional<std::uint64_t> content_length) override {
        status_ = status;
        if (!net::is_success_status(status)) return false;  // stop before any byte of the error body
        content_length_ = content_length;
        bar_.emplace(out_, content_length ? *content_length : fallback_total_);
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
        if (Status s = file_->write_all(data, size); !s) {
            error_ = s.error();
            return false;
        }
        received_ += size;
        bar_->set_position(received_);
        return true;
    }

    /// The outcome once the transfer has ended: the bytes published under `filename`.
    Result<std::uint64_t> finish(const net::TransferOutcome& outcome, std::string_view filename) {
        if (bar_) bar_->finish();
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
        if (Status s = file_->publish(filename); !s) return s.error();
        return received_;
    }

private:
    static Error not_gguf() { return Error(std::string(msg::kChunkFailed), Error(std::string(msg::kNotGgufBody))); }

    /// Keeps the body's first bytes until they show whether it is a GGUF file; false as
    /// soon as they show it is not.
    bool still_looks_like_gguf(const char* data, std::size_t size) {
        if (head_bytes_.size() >= kGgufMagic.size()) return true;
        head_bytes_.append(data, std::min(size, kGgufMagic.size() - head_bytes_.size()));
        return kGgufMagic.starts_with(head_bytes_);
    }

    const ModelCacheFolder& folder_;
    std::uint64_t fallback_total_;
    console::Output& out_;
    std::optional<long> status_;
    std::optional<std::uint64_t> content_length_;
    std::optional<ProgressBar> bar_;
    std::optional<StagedFile> file_;
    std::uint64_t received_ = 0;
    std::string head_bytes_;
    std::optional<Error> error_;  ///< an error on our side (I/O, a foreign body) that stopped the transfer
};

/// The address a redirect answer names, once it has passed the hub's own rule.
Result<std::string> next_hop(const std::string& from, const std::string& location) {
    net::HubHop hop = net::next_hub_hop(from, location);
    if (!hop.address) return Error(std::string(msg::kRedirectUnusable));
    if (hop.refusal) return Error(msg::redirect_refused(*hop.address, *hop.refusal));
    return std::move(*hop.address);
}

}  // namespace

Result<std::uint64_t> download_model_file(const DownloadRequest& download, const ModelCacheFolder& folder,
                                          console::Output& out) {
    const DownloadLimits& limits = download.limits;
    auto curl = net::make_curl_easy();
    if (!curl) return Error(std::string(msg::kStartFailed), curl.error());

    net::TransferRequest request;
    request.url = download.url;
    request.user_agent = kDownloadUserAgent;
    request.limits.connect = limits.connect_timeout;
    request.limits.stall_bytes = limits.stall_bytes;
    request.limits.stall_window = limits.stall_window;
    request.report_redirects = true;  // followed here, hop by hop, so that each hop is checked first
    request.receive_buffer = kReceiveBufferBytes;
    for (int hops = 0;; ++hops) {
        ModelFileSink sink(folder, download.fallback_total, out);
        const net::TransferOutcome outcome = net::perform_transfer(curl->get(), request, sink);
        if (!outcome.redirect) return sink.finish(outcome, download.filename);
        if (hops == kMaxRedirects) {
            return Error(std::string(msg::kStartFailed), Error(msg::too_many_redirects(kMaxRedirects)));
        }
        auto next = next_hop(request.url, *outcome.redirect);
        if (!next) return Error(std::string(msg::kStartFailed), next.error());
        request.url = std::move(next).value();
    }
}

}  // namespace corvalite::inference
