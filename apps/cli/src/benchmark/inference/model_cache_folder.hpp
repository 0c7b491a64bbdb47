#pragma once
// The model cache folder below the cache root (the temporary folder), opened so that neither it nor
// the files in it can be swapped for links to somewhere else.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/error.hpp"

namespace corvalite::inference {

/// Name of the cache folder inside the cache root.
inline constexpr std::string_view kModelCacheFolderName = "models";

/// The cache-hit rule: the file's whole MiB (bytes >> 20) must exceed half the
/// expected size in MiB (download_size_mb >> 1); 336 MiB passes for 670.
bool passes_cache_threshold(std::uint64_t file_bytes, std::uint64_t download_size_mb);

/// The cache folder, held open; files are reached relative to it without following links.
class ModelCacheFolder {
public:
    /// Creates <cache_root>/models (mode 0700, missing parents as usual) when
    /// missing and opens it. A folder that is a symbolic link or belongs to another
    /// user is refused; other failures return the system's error text.
    static Result<ModelCacheFolder> open(const std::filesystem::path& cache_root);

    ModelCacheFolder(ModelCacheFolder&& other) noexcept;
    ModelCacheFolder& operator=(ModelCacheFolder&& other) noexcept;
    ModelCacheFolder(const ModelCacheFolder&) = delete;
    ModelCacheFolder& operator=(const ModelCacheFolder&) = delete;
    ~ModelCacheFolder();

    /// The folder's path.
    const std::filesystem::path& path() const { return path_; }
    /// The open folder, for *at() calls.
    int fd() const { return fd_; }

    /// The size of a cached file, or nullopt when there is none. A file that is a
    /// symbolic link or belongs to another user is refused.
    Result<std::optional<std::uint64_t>> cached_size(std::string_view filename) const;
    /// The first `count` bytes of a cached file (fewer when it is shorter), read
    /// without following a link.
    Result<std::string> read_head(std::string_view filename, std::size_t count) const;
    /// Removes a cached file; one that is already gone is no error.
    Status remove(std::string_view filename) const;

private:
    ModelCacheFolder(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}

    std::filesystem::path path_;
    int fd_ = -1;
};

/// The operating system's text for an errno value (the message of an I/O error),
/// with what was being done as its cause.
Error io_error(int errnum, std::string_view doing);

}  // namespace corvalite::inference
