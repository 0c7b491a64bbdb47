// A reader that goes away: a write to it fails or ends the process, as the program set
// it, and the watch tells the program between writes.

#include "platform/broken_pipe.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <future>

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace corvalite::testing {
namespace {

using namespace std::chrono_literals;

/// The ends of a pipe, or of a connected socket pair: the program writes into the first.
struct Channel {
    int write_end = -1;
    int read_end = -1;
};

Channel open_channel(bool socket) {
    int fds[2];
    if (socket) {
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        return {fds[0], fds[1]};
    }
    EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
    return {fds[1], fds[0]};
}

TEST(ReaderWatch, TellsWhenTheReaderOfAPipeOrASocketGoes) {
    for (const bool socket : {false, true}) {
        SCOPED_TRACE(socket ? "socket" : "pipe");
        const Channel channel = open_channel(socket);
        std::promise<void> told;
        std::future<void> gone = told.get_future();
        {
            const platform::ReaderWatch watch(channel.write_end, [&] { told.set_value(); });
            EXPECT_EQ(gone.wait_for(100ms), std::future_status::timeout) << "the reader is still there";
            close(channel.read_end);
            EXPECT_EQ(gone.wait_for(30s), std::future_status::ready);
        }
        close(channel.write_end);
    }
}

TEST(ReaderWatch, TellsNothingWhileTheReaderStaysOrWhenThereIsNoReader) {
    const TempDir dir;
    const Channel channel = open_channel(false);
    const int file = open((dir.path() / "out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    for (const int fd : {channel.write_end, file}) {
        bool told = false;
        {
            const platform::ReaderWatch watch(fd, [&] { told = true; });
        }
        EXPECT_FALSE(told);
    }
    close(channel.read_end);
    close(channel.write_end);
    close(file);
}

/// Writes one byte into a pipe whose reader has gone; the errno of the failed write.
int write_to_a_gone_reader() {
    const Channel channel = open_channel(false);
    close(channel.read_end);
    const int failed = write(channel.write_end, "x", 1) < 0 ? errno : 0;
    close(channel.write_end);
    return failed;
}

TEST(BrokenPipe, AWriteFailsOrEndsTheProcessAsSet) {
    platform::set_broken_pipe(platform::BrokenPipe::fails_the_write);
    EXPECT_EQ(write_to_a_gone_reader(), EPIPE);
    EXPECT_EXIT(
        {
            platform::set_broken_pipe(platform::BrokenPipe::ends_the_process);
            (void)write_to_a_gone_reader();
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGPIPE), "");
}

TEST(BrokenPipe, TheEndIsSigpipesEvenWhenItIsIgnoredAndBlocked) {
    EXPECT_EXIT(
        {
            platform::set_broken_pipe(platform::BrokenPipe::fails_the_write);
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            platform::end_by_broken_pipe();
        },
        ::testing::KilledBySignal(SIGPIPE), "");
}

}  // namespace
}  // namespace corvalite::testing
