#pragma once
// A file written inside the cache folder that appears under its name only once it
// is complete, so an interrupted download never leaves a partial model behind.

#include <string>
#include <string_view>
#include <system_error>

#include "benchmark/inference/model_cache_folder.hpp"
#include "common/error.hpp"

namespace corvalite::inference {

/// A nameless (or hidden, where the file system cannot do nameless) file in a folder;
/// it disappears unless published.
class StagedFile {
public:
    /// Creates the file in the folder, never through a link.
    static Result<StagedFile> create(const ModelCacheFolder& folder);

    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&&) = delete;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile();

    /// Writes all bytes, retrying short writes; a failure returns the system's error code,
    /// which the caller names the file by (the staged file has no name of its own yet).
    std::error_code write_all(const char* data, std::size_t size);
    /// Closes the file and gives it `name` in the folder, replacing a file of that name.
    Status publish(std::string_view name);

private:
    StagedFile(const ModelCacheFolder& folder, int fd, std::string hidden_name)
        : folder_(&folder), fd_(fd), hidden_name_(std::move(hidden_name)) {}
    void discard();

    const ModelCacheFolder* folder_;
    int fd_ = -1;
    std::string hidden_name_;  ///< empty for a nameless file
};

}  // namespace corvalite::inference
