/*
 * Checks replace_file_contents, which writes new content to a path and returns a Status. Counting
 * directory entries confirms that no temporary file is left beside the target after success or
 * failure. The tests also check that an existing file keeps its mode, that errors carry the
 * system's message text, that symbolic links are followed to the end of their chain and that a
 * closed pipe yields an error instead of ending the process.
 */
#include "common/replace_file.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>

#include "support/temp_dir.hpp"

namespace corvalite {
namespace {

using testing::read_file;
using testing::TempDir;

// Counts entries of one directory without recursion, so a leftover temporary file shows up as an
// extra entry.
std::size_t entries(const std::filesystem::path& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

TEST(ReplaceFile, CreatesAndReplacesWithoutLeftovers) {
    TempDir dir;
    const auto path = dir.path() / "out.txt";
    ASSERT_TRUE(replace_file_contents(path, "first").ok());
    EXPECT_EQ(read_file(path), "first");
    ASSERT_TRUE(replace_file_contents(path, "second, longer").ok());
    ASSERT_TRUE(replace_file_contents(path, "3").ok());
    EXPECT_EQ(read_file(path), "3");
    // Only out.txt may remain after three replacements.
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(ReplaceFile, KeepsTheModeOfAnExistingFile) {
    TempDir dir;
    const auto path = dir.write("script.sh", "old");
    ASSERT_EQ(::chmod(path.c_str(), 0751), 0);
    ASSERT_TRUE(replace_file_contents(path, "new").ok());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask keeps the setuid, setgid and sticky bits along with the permissions, so the mode
    // must be exactly 0751.
    EXPECT_EQ(st.st_mode & 07777, 0751u);
}

TEST(ReplaceFile, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    const auto missing = dir.path() / "no-such-folder" / "out.txt";
    const Status no_folder = replace_file_contents(missing, "x");
    ASSERT_FALSE(no_folder.ok());
    EXPECT_EQ(no_folder.error().message(), "No such file or directory");

    // A folder in the way is written into, which fails; nothing is created beside it.
    std::filesystem::create_directories(dir.path() / "taken" / "inner");
    const Status taken = replace_file_contents(dir.path() / "taken", "x");
    ASSERT_FALSE(taken.ok());
    EXPECT_EQ(taken.error().message(), "Is a directory");
    // Only the folder taken remains: nothing was created beside it.
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(ReplaceFile, ALinkThatLeadsNowhereCreatesTheFileAtTheEndOfItsChain) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "sub");
    std::filesystem::create_symlink("sub/second", dir.path() / "first");
    std::filesystem::create_symlink("../made.txt", dir.path() / "sub" / "second");  // relative to its own folder
    ASSERT_TRUE(replace_file_contents(dir.path() / "first", "new").ok());
    // The second link is relative to sub, so sub/../made.txt lands in the temporary folder itself.
    // Both links stay links and are not replaced by a file.
    EXPECT_EQ(read_file(dir.path() / "made.txt"), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "first"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "sub" / "second"));
}

TEST(ReplaceFile, APipeWhoseReaderLeavesFailsTheWriteWithoutEndingTheProgram) {
    TempDir dir;
    const auto fifo = dir.path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // More than a pipe holds, so the write cannot finish before the reader has closed its end.
    const std::string content(1 << 20, 'x');
    std::thread reader([&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        ::close(fd);
    });
    const Status written = replace_file_contents(fifo, content);
    reader.join();
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().message(), "Broken pipe");
    // The pipe itself is still in place and has not been replaced by a regular file.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

}  // namespace
}  // namespace corvalite
