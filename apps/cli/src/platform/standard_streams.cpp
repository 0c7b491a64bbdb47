#include "platform/standard_streams.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace corvalite::platform {

void occupy_closed_standard_descriptors() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open() returns the lowest free number, which is this one: the lower ones are
        // open already (or were occupied the same way just before).
        const int flags = (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_NOCTTY;
        const int opened = ::open("/dev/null", flags);
        if (opened != -1 && opened != fd) ::close(opened);
    }
}

}  // namespace corvalite::platform
