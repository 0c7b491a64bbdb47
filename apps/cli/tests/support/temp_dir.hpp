#pragma once
// A temporary folder that is removed with everything in it when the value dies.

#include <filesystem>
#include <string>
#include <string_view>

namespace corvalite::testing {

/// A fresh folder below the system's temporary folder, removed on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    /// Writes a file below the folder (creating parent folders) and returns its path.
    std::filesystem::path write(std::string_view relative, std::string_view content) const;

private:
    std::filesystem::path path_;
};

/// The whole content of a file (empty when it cannot be read).
std::string read_file(const std::filesystem::path& path);

/// The path of a file under apps/cli/tests/fixtures.
std::filesystem::path fixture(std::string_view relative);

}  // namespace corvalite::testing
