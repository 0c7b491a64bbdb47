/*
 * Checks read_text_file, which reads a whole file and returns UTF-8 text chosen by its byte order
 * mark. With no mark the bytes pass through when they are valid UTF-8, a UTF-8 mark is dropped,
 * and a UTF-16 LE or BE mark makes the rest decode from 16-bit units. Each failure has its own
 * message with the path filled in, and read failures carry one cause. Files above
 * kMaxTextFileBytes are refused, and the limit also holds while a stream is read.
 */
#include "common/text_file.hpp"

#include <filesystem>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace corvalite {
namespace {

using testing::TempDir;

// Takes ints so that zero and bytes above 0x7F can be written without escapes.
std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (const int v : values) s += static_cast<char>(v);
    return s;
}

// In the LE case the units 0xD83D and 0xDE00 form one surrogate pair that becomes a single
// four-byte UTF-8 sequence. A file holding only a mark reads as empty.
TEST(ReadTextFile, DecodesByByteOrderMark) {
    const struct {
        std::string content;
        std::string text;
    } cases[] = {
        {"plain \xC3\xA9", "plain \xC3\xA9"},
        {"", ""},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {bytes({0xEF, 0xBB, 0xBF}) + "abc", "abc"},
        {bytes({0xEF, 0xBB, 0xBF}), ""},
        {bytes({0xFF, 0xFE, 'a', 0, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE}), "a\xC3\xA9\xF0\x9F\x98\x80"},
        {bytes({0xFE, 0xFF, 0, 'a', 0, 0xE9, 0xD8, 0x3D, 0xDE, 0x00}), "a\xC3\xA9\xF0\x9F\x98\x80"},
        {bytes({0xFF, 0xFE}), ""},
        {bytes({0xFE, 0xFF}), ""},
    };
    // One directory serves every case, and each write replaces f.txt.
    TempDir dir;
    for (const auto& c : cases) {
        const auto path = dir.write("f.txt", c.content);
        const auto result = read_text_file(path.string());
        ASSERT_TRUE(result.ok()) << result.error().message();
        EXPECT_EQ(*result, c.text);
    }
}

// An odd number of bytes after a UTF-16 mark is a length error, raised before any decoding. A lead
// surrogate that comes last or is followed by a non-trail unit is a decode error, and so is a
// trail unit with no lead.
TEST(ReadTextFile, RefusesMalformedContentWithTheMessageOfItsEncoding) {
    const struct {
        std::string content;
        std::string message;
    } cases[] = {
        {bytes({0xEF, 0xBB}), "Failed to decode UTF-8 file: {}"},  // half a UTF-8 mark is no mark
        {bytes({'a', 0xFF}), "Failed to decode UTF-8 file: {}"},
        {bytes({0xED, 0xA0, 0x80}), "Failed to decode UTF-8 file: {}"},  // encoded surrogate
        {bytes({0xEF, 0xBB, 0xBF, 0xC3}), "Failed to decode UTF-8 BOM file: {}"},
        {bytes({0xFF, 0xFE, 'a'}), "Invalid UTF-16 LE file length: {}"},
        {bytes({0xFF, 0xFE, 'a', 0, 'b'}), "Invalid UTF-16 LE file length: {}"},
        {bytes({0xFF, 0xFE, 0x00, 0xD8}), "Failed to decode UTF-16 LE file: {}"},          // lone lead
        {bytes({0xFF, 0xFE, 0x00, 0xDC, 'a', 0}), "Failed to decode UTF-16 LE file: {}"},  // lone trail
        {bytes({0xFF, 0xFE, 0x00, 0xD8, 'a', 0}), "Failed to decode UTF-16 LE file: {}"},
        {bytes({0xFE, 0xFF, 0}), "Invalid UTF-16 BE file length: {}"},
        {bytes({0xFE, 0xFF, 0xD8, 0x00}), "Failed to decode UTF-16 BE file: {}"},
    };
    TempDir dir;
    // The path is fixed once, and each case rewrites the content, so every expected message is
    // built from the same path.
    const std::string path = dir.write("sidecar.sha256", "").string();
    for (const auto& c : cases) {
        dir.write("sidecar.sha256", c.content);
        const auto result = read_text_file(path);
        ASSERT_FALSE(result.ok());
        // fmt::runtime is needed because the template is a runtime string, not a literal checked
        // at compile time.
        EXPECT_EQ(result.error().message(), fmt::format(fmt::runtime(c.message), path));
    }
}

TEST(ReadTextFile, UnreadablePathsFailWithTheReadMessageAndTheCause) {
    TempDir dir;
    // A missing file, a directory and a path with an embedded NUL all fail to open or read.
    for (const std::string& path : {(dir.path() / "missing").string(), dir.path().string(), std::string("a\0b", 3)}) {
        const auto result = read_text_file(path);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().message(), "Failed to read file: " + path);
        // The underlying error is kept as the single cause, separate from the message.
        EXPECT_EQ(result.error().causes().size(), 1u);
    }
}

TEST(ReadTextFile, ReadsUpToTheLimitAndRefusesMore) {
    TempDir dir;
    // Sparse files: the size is what counts, and making them costs nothing.
    const auto at_limit = dir.write("at-limit", "");
    // resize_file makes a file of exactly the limit, and that size is accepted.
    std::filesystem::resize_file(at_limit, kMaxTextFileBytes);
    const auto read = read_text_file(at_limit.string());
    ASSERT_TRUE(read.ok()) << read.error().message();
    EXPECT_EQ(read->size(), kMaxTextFileBytes);

    const auto past_limit = dir.write("past-limit", "");
    std::filesystem::resize_file(past_limit, kMaxTextFileBytes + 1);
    // A device that never ends is held to the same limit while it is read.
    for (const std::string& path : {past_limit.string(), std::string("/dev/zero")}) {
        const auto result = read_text_file(path);
        ASSERT_FALSE(result.ok()) << path;
        EXPECT_EQ(result.error().message(), "Failed to read file: " + path);
        // The sized file and the endless device give the same single cause, which names the limit
        // in bytes.
        EXPECT_EQ(result.error().causes(), std::vector<std::string>{"file is larger than 67108864 bytes"});
    }
}

}  // namespace
}  // namespace corvalite
