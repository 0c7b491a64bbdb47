// Preloaded into a program under test, this makes the file system refuse nameless files
// (openat with O_TMPFILE fails with EOPNOTSUPP), as overlayfs before Linux 6.6, NFS, SMB,
// most FUSE file systems and vfat do. Every other open goes through unchanged.

#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

namespace {

using OpenAt = int (*)(int, const char*, int, ...);

/// The open that the preloaded one stands in front of.
OpenAt next_open(const char* symbol) { return reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, symbol)); }

int refuse_or_open(OpenAt next, int dirfd, const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return next(dirfd, path, flags, mode);
}

mode_t mode_of(int flags, va_list args) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

int openat(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    static const OpenAt next = next_open("openat");
    return refuse_or_open(next, dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    static const OpenAt next = next_open("openat64");
    return refuse_or_open(next, dirfd, path, flags, mode);
}

}  // extern "C"
