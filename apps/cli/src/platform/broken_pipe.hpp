#pragma once
// A reader that goes away: `corvalite detect | head -1` once head has its line. What a
// write to it does to the program, and how the program learns of it between writes.

#include <functional>
#include <thread>

namespace corvalite::platform {

/// What a write to a pipe or socket whose reader has gone does.
enum class BrokenPipe {
    fails_the_write,   ///< the write fails with EPIPE and the program goes on
    ends_the_process,  ///< SIGPIPE ends the process, as it ends any program in a pipeline
};

/// Sets it for the whole process. The programs it starts get SIGPIPE's default either way.
void set_broken_pipe(BrokenPipe what);

/// Ends the process as SIGPIPE ends it, whatever SIGPIPE's disposition was. Async-signal-safe.
[[noreturn]] void end_by_broken_pipe();

/// While it lives, a thread of its own waits for the reader of a pipe or socket that the
/// program writes to (`fd`) to go away and then calls `gone` there, so that the program
/// learns of it between writes too. A terminal, a file or a device has no reader that
/// can go away: nothing is watched then.
class ReaderWatch {
public:
    ReaderWatch(int fd, std::function<void()> gone);
    ~ReaderWatch();
    ReaderWatch(const ReaderWatch&) = delete;
    ReaderWatch& operator=(const ReaderWatch&) = delete;

private:
    int stop_ = -1;  ///< an eventfd that ends the wait
    std::thread thread_;
};

}  // namespace corvalite::platform
