/*
 * Tests the digest helpers. prompt_pack_text joins the profile id, methodology version, a number,
 * the model repository and the tasks into one pipe-separated line, and compute_prompt_pack_hash
 * returns the hex digest of it. model_file_sha256 returns a file's SHA-256 as hex. Fixed expected
 * digests pin the outputs, a TempDir supplies the files, and the error cases check the message and
 * cause for a path that cannot be opened and for a directory that opens but cannot be read.
 */
#include "benchmark/inference/digests.hpp"

#include <string>

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace corvalite::inference {
namespace {

using corvalite::testing::TempDir;

TEST(PromptPackHash, NamesProfileMethodologyTargetModelAndTasks) {
    benchmark::CanonicalProfile profile = benchmark::canonical_profile();
    // Field order: profile id, version, the 256 passed in, repository, then the three tasks with
    // "||" between each pair.
    EXPECT_EQ(prompt_pack_text(profile, 256),
              "canonical_v1_1_tinyllama_q4km|v1.1|256|TheBloke/TinyLlama-1.1B-Chat-v1.0-GGUF|"
              "Explain what VRAM is and why it matters for running local LLMs.||"
              "Write a simple Python function is_prime(n) and explain the approach.||"
              "Summarize the following text in 5 bullet points.");
    EXPECT_EQ(compute_prompt_pack_hash(profile, 256),
              "b7fd979c78c2db84cf32ea05456ca0e0e70691e860ce6ad97b03660809951b03");

    // A verified session that names another repository changes the hash.
    profile.model_id = "example-org/Other-Model-GGUF";
    EXPECT_EQ(compute_prompt_pack_hash(profile, 256),
              "e0fffb6215b41696650b10c0c5b84075fbe27a2126c508660fc703df4684a98f");
}

// Builds a byte pattern that differs position by position: i = 0 gives 3, i = 1 gives 10, i = 35
// gives 248, and i = 36 wraps to 4.
std::string pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + 3) % 251);
    return bytes;
}

TEST(ModelFileSha256, DigestsWholeFilesAcrossBlocks) {
    TempDir dir;
    struct Case {
        std::string content;
        const char* digest;
    };
    // The sizes are 0, 8192 and 24676 bytes, covering an empty file, a whole number of 8192-byte
    // stretches, and several stretches plus a 100-byte tail.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {pattern(8192), "c476a00d8b74e4d2fe350d8447e37bb4e0da1b30b0944db5f818b23b7df3c911"},
        {pattern(8192 * 3 + 100), "8442dc41a0eeb4ad153dc51a9d97e8e0901c986aa62e7e38082bb4b90b371c34"},
    };
    for (const Case& c : cases) {
        // Each file is named by its size, so the cases never overwrite one another within the
        // shared directory.
        const auto path = dir.write("file-" + std::to_string(c.content.size()), c.content);
        auto digest = model_file_sha256(path.string());
        ASSERT_TRUE(digest) << digest.error().message();
        EXPECT_EQ(*digest, c.digest) << c.content.size() << " bytes";
    }
}

TEST(ModelFileSha256, NamesTheFileItCannotOpen) {
    TempDir dir;
    const std::string missing = (dir.path() / "no-such.gguf").string();
    auto digest = model_file_sha256(missing);
    ASSERT_FALSE(digest);
    EXPECT_EQ(digest.error().message(), "Failed to open file for SHA256: " + missing);
    // The open failure carries exactly one cause, the system's error text, while the message names
    // the path.
    ASSERT_EQ(digest.error().causes().size(), 1u);
    EXPECT_EQ(digest.error().causes()[0], "No such file or directory");
}

TEST(ModelFileSha256, ReadFailureIsTheSystemError) {
    TempDir dir;
    // Unlike an open failure, a read failure's message is the bare system error, with no file name
    // and no prefix.
    auto digest = model_file_sha256(dir.path().string());  // a folder opens but cannot be read
    ASSERT_FALSE(digest);
    EXPECT_EQ(digest.error().message(), "Is a directory");
}

}  // namespace
}  // namespace corvalite::inference
