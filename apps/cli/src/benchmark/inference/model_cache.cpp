#include "benchmark/inference/model_cache.hpp"

#include <fmt/format.h>

#include "benchmark/inference/artifact_fields.hpp"
#include "benchmark/inference/digests.hpp"
#include "benchmark/inference/model_cache_folder.hpp"
#include "benchmark/inference/model_cache_messages.hpp"
#include "benchmark/inference/model_download.hpp"
#include "benchmark/inference/model_hub.hpp"
#include "common/ascii.hpp"
#include "console/lines.hpp"

namespace corvalite::inference {
namespace {

namespace msg = model_messages;

/// The bar's length when the answer names none: the expected size in bytes.
std::uint64_t expected_bytes(std::uint64_t download_size_mb) {
    constexpr std::uint64_t kMax = UINT64_MAX >> 20;
    return (download_size_mb > kMax ? kMax : download_size_mb) << 20;
}

Status download(const benchmark::CanonicalProfile& profile, const ModelCacheFolder& folder,
                const std::filesystem::path& model_path) {
    auto hub = model_hub_url_from_env();
    if (!hub) return hub.error();
    console::print_tagged(console::tag_info(), fmt::format(fmt::runtime(msg::kDownloading), profile.display_name));
    console::outf(fmt::runtime(msg::kModelIdLine), profile.model_id);
    console::outf(fmt::runtime(msg::kFileLine), profile.filename);
    console::outf(fmt::runtime(msg::kRevisionLine), profile.revision);
    console::outf(fmt::runtime(msg::kSizeLine), profile.download_size_mb);

    const std::string url = model_download_url(*hub, profile.model_id, profile.revision, profile.filename);
    auto got = download_model_file(url, folder, profile.filename, expected_bytes(profile.download_size_mb));
    if (!got) return got.error();
    console::print_tagged(console::tag_ok(), fmt::format(fmt::runtime(msg::kSaved), model_path.string()));
    return {};
}

}  // namespace

bool sha256_matches(std::string_view expected, std::string_view computed) {
    return ascii_iequals(expected, computed);
}

Result<ModelFile> ensure_model_file(const benchmark::CanonicalProfile& profile,
                                    const std::filesystem::path& cache_root) {
    // The fields may come from a service answer: check them before any path or address is formed.
    if (Status s = check_model_artifact_fields(profile.model_id, profile.revision, profile.filename); !s) {
        return s.error();
    }
    auto folder = ModelCacheFolder::open(cache_root);
    if (!folder) return folder.error();
    const std::filesystem::path model_path = folder->path() / profile.filename;

    auto cached = folder->cached_size(profile.filename);
    if (!cached) return cached.error();
    if (*cached && passes_cache_threshold(**cached, profile.download_size_mb)) {
        console::print_tagged(console::tag_ok(), fmt::format(fmt::runtime(msg::kAlreadyCached), model_path.string()));
    } else if (Status s = download(profile, *folder, model_path); !s) {
        return s.error();
    }

    auto digest = model_file_sha256(model_path.string());
    if (!digest) return digest.error().context(std::string(msg::kDigestFailed));
    ModelFile file{model_path, std::move(*digest), false};
    file.sha256_mismatch = profile.expected_sha256 && !sha256_matches(*profile.expected_sha256, file.sha256);
    return file;
}

}  // namespace corvalite::inference
