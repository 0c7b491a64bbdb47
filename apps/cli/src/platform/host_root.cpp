/*
 * Resolves every host file against a root folder and reads it with a size cap. read_host_value
 * builds on read_host_file, which builds on read_whole_file, so every read shares the same limit.
 */
#include "platform/host_root.hpp"

#include <system_error>

#include "common/bounded_read.hpp"

namespace corvalite::platform {

HostRoot host_root_at(const std::filesystem::path& dir) {
    HostRoot root;
    root.dir = dir;
    std::error_code ec;
    const auto canonical = std::filesystem::weakly_canonical(dir, ec);
    // weakly_canonical resolves "." and ".." and symlinks, so a root such as "/proc/.." counts as
    // live. Any error leaves the root not live.
    root.live = !ec && canonical == std::filesystem::path("/");
    return root;
}

std::filesystem::path host_path(const HostRoot& root, std::string_view relative) {
    return root.dir / std::filesystem::path(relative);
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
    auto content = read_file_up_to(path, kMaxHostFileBytes);
    if (!content) return std::nullopt;
    return std::move(*content);
}

std::optional<std::string> read_host_file(const HostRoot& root, std::string_view relative) {
    return read_whole_file(host_path(root, relative));
}

std::optional<std::string> read_host_value(const HostRoot& root, std::string_view relative) {
    auto content = read_host_file(root, relative);
    if (!content) return std::nullopt;
    // Only the tail is stripped: "0x030000\n" becomes "0x030000", while leading blanks stay.
    while (!content->empty() && (content->back() == '\n' || content->back() == '\r' || content->back() == ' ' ||
                                 content->back() == '\t' || content->back() == '\0'))
        content->pop_back();
    return content;
}

}  // namespace corvalite::platform
