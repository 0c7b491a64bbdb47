/*
 * Tests remove_stale_staged_files on the model cache folder. It deletes leftover download files
 * named .download-, then sixteen lowercase hex digits, then .part, but only when the entry is a
 * regular file and no other descriptor holds an exclusive flock on it. A download still being
 * written by another run therefore survives one sweep and is removed by a later sweep once its
 * lock is gone.
 */
#include "benchmark/inference/staged_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace corvalite::inference {
namespace {

using testing::TempDir;

std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    // The names are sorted because directory_iterator yields entries in no fixed order.
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(StagedFile, ASweepRemovesOnlyStagedFilesThatNoProcessHolds) {
    const TempDir root;
    auto folder = ModelCacheFolder::open(root.path());
    ASSERT_TRUE(folder) << folder.error().message();
    // Files written under models/ in the temporary root end up in this folder.
    const std::filesystem::path dir = folder->path();

    root.write("models/.download-0123456789abcdef.part", "left by a run that was killed");
    root.write("models/.download-fedcba9876543210.part", "a complete copy never renamed");
    // Being written by another run: it holds the lock.
    const std::filesystem::path held = root.write("models/.download-00000000000000ff.part", "under way");
    const int holder = open(held.c_str(), O_WRONLY | O_CLOEXEC);
    // LOCK_NB makes a conflicting lock fail at once instead of waiting; the assertion ensures the
    // lock is really held before the sweep.
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    // Not of the staging pattern, or not a regular file of this user: left alone.
    const std::vector<std::string> others = {"model.gguf",
                                             ".download-0123456789ABCDEF.part",
                                             ".download-0123456789abcde.part",
                                             ".download-0123456789abcdef.partial",
                                             "x.download-0123456789abcdef.part",
                                             ".download-0123456789abcdeg.part"};
    // Each name breaks the pattern in one way: uppercase hex, fifteen digits, a .partial suffix,
    // an extra leading character, or a digit that is not hex.
    for (const std::string& name : others) root.write("models/" + name, "not ours");
    const std::filesystem::path target = root.write("elsewhere.txt", "kept");
    // A matching name that is a symbolic link, a directory or a FIFO is also left alone.
    std::filesystem::create_symlink(target, dir / ".download-1111111111111111.part");
    std::filesystem::create_directory(dir / ".download-2222222222222222.part");
    ASSERT_EQ(mkfifo((dir / ".download-3333333333333333.part").c_str(), 0600), 0);

    remove_stale_staged_files(*folder);

    std::vector<std::string> expected = others;
    expected.insert(expected.end(), {".download-00000000000000ff.part", ".download-1111111111111111.part",
                                     ".download-2222222222222222.part", ".download-3333333333333333.part"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(dir), expected);
    // The symlink's target keeps its content.
    EXPECT_EQ(testing::read_file(target), "kept");

    // Once its writer has gone, the next sweep takes it.
    close(holder);
    // Closing the only descriptor that holds the flock releases it.
    remove_stale_staged_files(*folder);
    EXPECT_FALSE(std::filesystem::exists(held));
}

}  // namespace
}  // namespace corvalite::inference
