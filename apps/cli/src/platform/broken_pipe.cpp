#include "platform/broken_pipe.hpp"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <system_error>
#include <utility>

namespace corvalite::platform {
namespace {

void set_sigpipe(void (*disposition)(int)) {
    struct sigaction action {};
    action.sa_handler = disposition;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}

/// Whether `fd` is a pipe or a socket, the kinds of file whose reader can go away.
bool has_a_reader(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
}

/// Waits until the reader of `fd` has gone (true) or `stop` is signalled (false).
bool wait_for_reader_to_go(int fd, int stop) {
    // No events asked for: poll reports only the conditions it always reports. A pipe
    // reports an error once it has no reader, a socket a hang-up once its peer has closed.
    pollfd fds[2] = {{fd, 0, 0}, {stop, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (fds[1].revents != 0) return false;
        if ((fds[0].revents & (POLLERR | POLLHUP)) != 0) return true;
        if (fds[0].revents != 0) return false;
    }
}

}  // namespace

void set_broken_pipe(BrokenPipe what) { set_sigpipe(what == BrokenPipe::fails_the_write ? SIG_IGN : SIG_DFL); }

void end_by_broken_pipe() {
    set_sigpipe(SIG_DFL);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
    raise(SIGPIPE);
    _exit(128 + SIGPIPE);  // not reached: the signal ends the process
}

ReaderWatch::ReaderWatch(int fd, std::function<void()> gone) {
    if (!has_a_reader(fd)) return;
    stop_ = eventfd(0, EFD_CLOEXEC);
    if (stop_ < 0) return;
    // The thread takes no signal meant for the process: it starts with all of them blocked.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    try {
        thread_ = std::thread([fd, stop = stop_, gone = std::move(gone)] {
            if (wait_for_reader_to_go(fd, stop)) gone();
        });
    } catch (const std::system_error&) {
        // No thread to be had: the program still learns of it at its next write.
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

ReaderWatch::~ReaderWatch() {
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        (void)!write(stop_, &one, sizeof one);
        thread_.join();
    }
    if (stop_ >= 0) close(stop_);
}

}  // namespace corvalite::platform
