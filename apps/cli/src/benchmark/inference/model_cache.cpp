#include "benchmark/inference/model_cache.hpp"

#include "benchmark/inference/artifact_fields.hpp"
#include "benchmark/inference/digests.hpp"
#include "benchmark/inference/model_cache_folder.hpp"
#include "benchmark/inference/model_cache_messages.hpp"
#include "benchmark/inference/model_download.hpp"
#include "benchmark/inference/staged_file.hpp"
#include "common/ascii.hpp"
#include "console/safe_text.hpp"
#include "console/tags.hpp"
#include "net/model_hub.hpp"

namespace corvalite::inference {
namespace {

namespace msg = model_messages;

/// The expected size in bytes: the bar's length when the answer names none.
std::uint64_t expected_bytes(std::uint64_t download_size_mb) {
    constexpr std::uint64_t kMax = UINT64_MAX >> 20;
    return (download_size_mb > kMax ? kMax : download_size_mb) << 20;
}

/// The cache folder and the model's path in it, once the artifact fields have passed.
struct CachePlace {
    ModelCacheFolder folder;
    std::filesystem::path model_path;
};

Result<CachePlace> open_cache_place(const benchmark::CanonicalProfile& profile, const ModelStore& store) {
    // The fields may come from a service answer: check them before any path or address is formed.
    if (Status s = check_model_artifact_fields(profile.model_id, profile.revision, profile.filename); !s) {
        return s.error();
    }
    auto folder = ModelCacheFolder::open(store.cache_root);
    if (!folder) return folder.error();
    // Downloads of runs that ended before they could clear them up take room for nothing.
    remove_stale_staged_files(*folder);
    std::filesystem::path model_path = folder->path() / profile.filename;
    return CachePlace{std::move(folder).value(), std::move(model_path)};
}

/// One call of the cache: the profile it serves, where the file is kept and fetched
/// from, what the run has fetched so far, and where its lines go.
struct CacheCall {
    const benchmark::CanonicalProfile& profile;
    const ModelStore& store;
    const CachePlace& place;
    ModelFetchLog& fetched;
    console::Output& out;
};

/// Downloads the file into the cache with its notice, progress bar and saved line.
DownloadOutcome download(const CacheCall& c) {
    auto hub = net::validate_model_hub_url(c.store.hub_url);
    if (!hub) return {hub.error()};
    const console::Painter paint = c.out.painter();
    c.out.out(msg::downloading(paint(console::tag_info()), c.profile));
    const benchmark::CanonicalProfile& p = c.profile;
    const std::string url = net::model_download_url(*hub, p.model_id, p.revision, p.filename);
    DownloadOutcome got = download_model_file({url, p.filename, expected_bytes(p.download_size_mb), c.store.limits},
                                              c.place.folder, c.out);
    if (got.bytes) c.out.out(msg::saved(paint(console::tag_ok()), c.place.model_path.string()));
    return got;
}

void print_refetching(msg::RefetchReason reason, const CacheCall& c) {
    c.out.out(msg::refetching(c.out.painter()(console::tag_warn()), reason, c.place.model_path.string()));
}

Result<std::string> digest_of(const CachePlace& place) {
    auto digest = model_file_sha256(place.model_path.string());
    if (!digest) return digest.error().context(std::string(msg::kDigestFailed));
    return digest;
}

/// Digests the file just downloaded and notes the download in `fetched`.
Result<std::string> digest_download(const CacheCall& c) {
    auto digest = digest_of(c.place);
    if (digest) c.fetched.downloaded_sha256 = *digest;
    return digest;
}

/// Downloads the file and digests it, noting the download in `fetched`.
Result<std::string> download_and_digest(const CacheCall& c) {
    DownloadOutcome got = download(c);
    if (!got.bytes) return got.bytes.error();
    return digest_download(c);
}

/// Whether a cached file of a size that passes the threshold begins like a GGUF file.
Result<bool> looks_like_gguf(const CachePlace& place, std::string_view filename) {
    auto head = place.folder.read_head(filename, kGgufMagic.size());
    if (!head) return head.error();
    return *head == kGgufMagic;
}

ModelFile model_file(const benchmark::CanonicalProfile& profile, const CachePlace& place, std::string sha256) {
    ModelFile file{place.model_path, std::move(sha256)};
    file.sha256_mismatch = profile.expected_sha256 && !sha256_matches(*profile.expected_sha256, file.sha256);
    file.sha256_vouched = profile.expected_sha256 && !file.sha256_mismatch;
    return file;
}

/// Replaces a cached copy whose digest differs from the expected one by a fresh copy.
Result<ModelFile> replace_differing_copy(const CacheCall& c, std::string cached_sha256) {
    // Only a fresh copy that still differs marks the run; the cached one may be stale or damaged.
    // It stays until the new copy replaces it whole.
    print_refetching(msg::RefetchReason::digest_differs, c);
    DownloadOutcome got = download(c);
    if (!got.bytes && got.out_of_space) {
        // It is known to be wrong, and it takes the room the right one needs: once more without it.
        print_refetching(msg::RefetchReason::no_room, c);
        if (Status s = c.place.folder.remove(c.profile.filename); !s) return s.error();
        got = download(c);
    } else if (!got.bytes) {
        // No fresh copy to be had: the cached one runs, flagged, and the hub is not asked again this run.
        const std::string reason = console::console_safe_excerpt(got.bytes.error().message());
        c.out.out(msg::using_cached(c.out.painter()(console::tag_warn()), reason, c.place.model_path.string()));
        c.fetched.kept_sha256 = cached_sha256;
        return model_file(c.profile, c.place, std::move(cached_sha256));
    }
    if (!got.bytes) return got.bytes.error();
    auto digest = digest_download(c);
    if (!digest) return digest.error();
    return model_file(c.profile, c.place, std::move(*digest));
}

}  // namespace

bool sha256_matches(std::string_view expected, std::string_view computed) { return ascii_iequals(expected, computed); }

Result<ModelFile> ensure_model_file(const benchmark::CanonicalProfile& profile, const ModelStore& store,
                                    ModelFetchLog& fetched, console::Output& out) {
    auto place = open_cache_place(profile, store);
    if (!place) return place.error();
    const CacheCall c{profile, store, *place, fetched, out};

    auto cached = place->folder.cached_size(profile.filename);
    if (!cached) return cached.error();
    bool usable = *cached && passes_cache_threshold(**cached, profile.download_size_mb);
    if (usable) {
        auto gguf = looks_like_gguf(*place, profile.filename);
        if (!gguf) return gguf.error();
        if (!*gguf) {
            // Damaged after it was saved: it must not stay in the cache if the new copy fails.
            print_refetching(msg::RefetchReason::not_gguf, c);
            if (Status s = place->folder.remove(profile.filename); !s) return s.error();
            usable = false;
        }
    }
    if (!usable) {
        auto digest = download_and_digest(c);
        if (!digest) return digest.error();
        return model_file(profile, *place, std::move(*digest));
    }

    out.out(msg::already_cached(out.painter()(console::tag_ok()), place->model_path.string()));
    auto digest = digest_of(*place);
    if (!digest) return digest.error();
    const bool differs = profile.expected_sha256 && !sha256_matches(*profile.expected_sha256, *digest);
    if (differs && !fetched.downloaded_this_run(*digest) && !fetched.kept_this_run(*digest)) {
        return replace_differing_copy(c, std::move(*digest));
    }
    return model_file(profile, *place, std::move(*digest));
}

Result<ModelFile> refetch_model_file(const benchmark::CanonicalProfile& profile, const ModelStore& store,
                                     ModelFetchLog& fetched, console::Output& out) {
    auto place = open_cache_place(profile, store);
    if (!place) return place.error();
    const CacheCall c{profile, store, *place, fetched, out};
    print_refetching(msg::RefetchReason::load_failed, c);
    if (Status s = place->folder.remove(profile.filename); !s) return s.error();
    auto digest = download_and_digest(c);
    if (!digest) return digest.error();
    return model_file(profile, *place, std::move(*digest));
}

Status discard_model_file(const benchmark::CanonicalProfile& profile, const ModelStore& store) {
    auto place = open_cache_place(profile, store);
    if (!place) return place.error();
    return place->folder.remove(profile.filename);
}

}  // namespace corvalite::inference
