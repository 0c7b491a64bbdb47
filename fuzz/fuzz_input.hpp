#pragma once
// Ways the fuzz targets cut one input into the pieces their reader takes, and the
// temporary host root that the platform readers read from.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host_root.hpp"

namespace corvalite::fuzz {

/// The input as text (any bytes).
inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// The pieces between NUL bytes (a trailing NUL gives no empty last piece).
std::vector<std::string> split_at_nul(std::string_view text);

/// The first line (without its line feed) and everything after it.
std::pair<std::string_view, std::string_view> first_line(std::string_view text);

/// A decimal number of up to `max_digits` digits at the start of `text`, or `fallback`.
long leading_number(std::string_view text, long fallback, std::size_t max_digits = 3);

/// A host root in a fresh temporary folder, removed when the value dies. Each target
/// keeps one for its whole run and rewrites the files of each input into it.
class TempHostRoot {
public:
    TempHostRoot();
    ~TempHostRoot();
    TempHostRoot(const TempHostRoot&) = delete;
    TempHostRoot& operator=(const TempHostRoot&) = delete;

    const platform::HostRoot& root() const { return root_; }
    /// Writes `content` to the file below the root (parent folders made as needed).
    void write(std::string_view relative, std::string_view content) const;
    /// Empties the root.
    void clear() const;

private:
    platform::HostRoot root_;
};

}  // namespace corvalite::fuzz
