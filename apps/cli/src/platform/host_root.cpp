#include "platform/host_root.hpp"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace corvalite::platform {

HostRoot host_root_at(const std::filesystem::path& dir) {
    HostRoot root;
    root.dir = dir;
    std::error_code ec;
    const auto canonical = std::filesystem::weakly_canonical(dir, ec);
    root.live = !ec && canonical == std::filesystem::path("/");
    return root;
}

std::filesystem::path host_path(const HostRoot& root, std::string_view relative) {
    return root.dir / std::filesystem::path(relative);
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string content;
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            content.append(buf, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return content;
}

std::optional<std::string> read_host_file(const HostRoot& root, std::string_view relative) {
    return read_whole_file(host_path(root, relative));
}

std::optional<std::string> read_host_value(const HostRoot& root, std::string_view relative) {
    auto content = read_host_file(root, relative);
    if (!content) return std::nullopt;
    while (!content->empty() && (content->back() == '\n' || content->back() == '\r' || content->back() == ' ' ||
                                 content->back() == '\t' || content->back() == '\0'))
        content->pop_back();
    return content;
}

}  // namespace corvalite::platform
