#pragma once
// A file written inside the cache folder that appears under its name only once it
// is complete, so an interrupted download never leaves a partial model behind.
//
// Where the file system makes no nameless files (and for the moment between naming a
// nameless one and renaming it into place), the file has a hidden name of one pattern.
// Its writer holds an exclusive lock on it from its creation until it is published or
// removed; the lock goes with the process however that ends. A hidden file that nobody
// holds was left by a run that ended before it could remove it, and the next run that
// opens the cache removes it.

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
    /// Creates the file in the folder, never through a link, and takes its lock.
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
    StagedFile(const ModelCacheFolder& folder, int fd, std::string hidden_name);
    void discard();
    void name_hidden(std::string name);

    const ModelCacheFolder* folder_;
    int fd_ = -1;
    std::string hidden_name_;  ///< empty for a nameless file
};

/// Removes every staged file in the folder that no process holds: what runs that ended
/// while they downloaded left behind. One another process is still writing is not
/// touched; nor is anything but a regular file of this user with the staging pattern.
/// Best effort: a file that cannot be removed stays for the next time.
void remove_stale_staged_files(const ModelCacheFolder& folder);

/// Removes the hidden files of every download this process is staging, for a process
/// that must end at once. Safe to call from any thread, but not from a signal handler.
void remove_own_staged_files() noexcept;

}  // namespace corvalite::inference
