// Preloaded into a program under test, this makes the file system refuse nameless files
// (openat with O_TMPFILE fails with EOPNOTSUPP), as overlayfs before Linux 6.6, NFS, SMB,
// most FUSE file systems and vfat do. Every other open goes through unchanged.

#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

namespace {

using OpenAt = int (*)(int, const char*, int, ...);

}  // namespace

extern "C" {

int openat(int dirfd, const char* path, int flags, ...) {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    // The C library's openat64 is the same function on a 64-bit system.
    static const auto next = reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, "openat"));
    return next(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) __attribute__((alias("openat")));

}  // extern "C"
