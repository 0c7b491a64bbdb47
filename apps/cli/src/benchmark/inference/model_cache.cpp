#include "benchmark/inference/model_cache.hpp"

#include "benchmark/inference/artifact_fields.hpp"
#include "benchmark/inference/digests.hpp"
#include "benchmark/inference/model_cache_folder.hpp"
#include "benchmark/inference/model_cache_messages.hpp"
#include "benchmark/inference/model_download.hpp"
#include "benchmark/inference/model_hub.hpp"
#include "common/ascii.hpp"
#include "common/network_env.hpp"
#include "console/tags.hpp"

namespace corvalite::inference {
namespace {

namespace msg = model_messages;

/// The bar's length when the answer names none: the expected size in bytes.
std::uint64_t expected_bytes(std::uint64_t download_size_mb) {
    constexpr std::uint64_t kMax = UINT64_MAX >> 20;
    return (download_size_mb > kMax ? kMax : download_size_mb) << 20;
}

Status download(const benchmark::CanonicalProfile& profile, const ModelStore& store, const ModelCacheFolder& folder,
                const std::filesystem::path& model_path, console::Output& out) {
    auto hub = check_model_hub_url(store.hub_url, unsafe_network_override_enabled());
    if (!hub) return hub.error();
    const console::Painter paint = out.painter();
    out.out(msg::downloading(paint(console::tag_info()), profile.display_name, profile.model_id, profile.filename,
                             profile.revision, profile.download_size_mb));
    const std::string url = model_download_url(*hub, profile.model_id, profile.revision, profile.filename);
    auto got = download_model_file(url, folder, profile.filename, expected_bytes(profile.download_size_mb), out);
    if (!got) return got.error();
    out.out(msg::saved(paint(console::tag_ok()), model_path.string()));
    return {};
}

}  // namespace

bool sha256_matches(std::string_view expected, std::string_view computed) {
    return ascii_iequals(expected, computed);
}

Result<ModelFile> ensure_model_file(const benchmark::CanonicalProfile& profile, const ModelStore& store,
                                    console::Output& out) {
    // The fields may come from a service answer: check them before any path or address is formed.
    if (Status s = check_model_artifact_fields(profile.model_id, profile.revision, profile.filename); !s) {
        return s.error();
    }
    auto folder = ModelCacheFolder::open(store.cache_root);
    if (!folder) return folder.error();
    const std::filesystem::path model_path = folder->path() / profile.filename;

    auto cached = folder->cached_size(profile.filename);
    if (!cached) return cached.error();
    if (*cached && passes_cache_threshold(**cached, profile.download_size_mb)) {
        out.out(msg::already_cached(out.painter()(console::tag_ok()), model_path.string()));
    } else if (Status s = download(profile, store, *folder, model_path, out); !s) {
        return s.error();
    }

    auto digest = model_file_sha256(model_path.string());
    if (!digest) return digest.error().context(std::string(msg::kDigestFailed));
    ModelFile file{model_path, std::move(*digest), false};
    file.sha256_mismatch = profile.expected_sha256 && !sha256_matches(*profile.expected_sha256, file.sha256);
    return file;
}

}  // namespace corvalite::inference
