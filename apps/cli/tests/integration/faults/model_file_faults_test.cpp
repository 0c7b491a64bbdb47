// Model files that the inference library would stop the whole process on, each one edit
// of the tiny model, served by the hub and found in the cache during `corvalite run`: the
// run ends with exit code 4 and one [ERR] line, never with a signal or a backtrace, and a
// cached copy is fetched once more at most.

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "integration/workflow/workflow_fixture.hpp"
#include "support/gguf_edit.hpp"

namespace corvalite::testing {
namespace {

using nlohmann::json;

struct BrokenModel {
    std::string name;
    std::function<void(gguf_context*)> edit;
    /// The run's [ERR] line says this: refused before loading, or the library's own stop.
    std::string failure;
};

/// Names the case in test listings instead of its bytes.
void PrintTo(const BrokenModel& model, std::ostream* os) { *os << model.name; }

const std::string kRefused = "Failed to load model";

std::vector<BrokenModel> broken_models() {
    return {
        {"NoLayers", [](gguf_context* c) { gguf_set_val_u32(c, "llama.block_count", 0); }, kRefused},
        {"TooManyLayers", [](gguf_context* c) { gguf_set_val_u32(c, "llama.block_count", 600); }, kRefused},
        {"NaNRmsEpsilon",
         [](gguf_context* c) {
             gguf_set_val_f32(c, "llama.attention.layer_norm_rms_epsilon", std::numeric_limits<float>::quiet_NaN());
         },
         kRefused},
        {"NegativeRmsEpsilon",
         [](gguf_context* c) { gguf_set_val_f32(c, "llama.attention.layer_norm_rms_epsilon", -1.0f); }, kRefused},
        {"AbsurdExpertCount", [](gguf_context* c) { gguf_set_val_u32(c, "llama.expert_count", 100000); }, kRefused},
        // Nothing in the header tells this one: the library stops while it loads the vocabulary.
        {"DuplicateToken", [](gguf_context* c) { duplicate_token(c, 300, 301); },
         "llama.cpp stopped: llama-vocab.cpp:{num}: GGML_ASSERT(id_to_token.size() == token_to_id.size()) failed"},
    };
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class BrokenModelRun : public WorkflowRun, public ::testing::WithParamInterface<BrokenModel> {
protected:
    void SetUp() override {
        WorkflowRun::SetUp();
        write_edited_model(CORVALITE_TINY_MODEL, served_ / kCanonicalFile, GetParam().edit);
    }

    /// Runs the benchmark and checks the end every such run shares.
    ProcessResult run_and_expect_failure() {
        start_service(json::object());
        const ProcessResult r = run({"run", "--fast", "--yes"});
        EXPECT_EQ(r.exit_code, 4) << r.out << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(count_of(r.out, "[ERR]"), GetParam().failure == kRefused ? 2u : 1u) << r.out;
        const std::size_t line = r.out.rfind("\n  [ERR] Canonical benchmark failed: ");
        EXPECT_NE(line, std::string::npos) << r.out;
        if (line != std::string::npos) {
            const std::string rest = r.out.substr(line + 3);
            const std::string first_line = rest.substr(0, rest.find('\n'));
            EXPECT_TRUE(matches_template(first_line, "[ERR] Canonical benchmark failed: " + GetParam().failure))
                << first_line;
        }
        return r;
    }

    bool library_stopped() const { return GetParam().failure != kRefused; }
};

TEST_P(BrokenModelRun, ServedByTheHubEndsTheRunWithoutFetchingItAgain) {
    const ProcessResult r = run_and_expect_failure();
    EXPECT_EQ(downloads(), 1u);
    EXPECT_EQ(r.out.find("downloading it again"), std::string::npos) << r.out;
    // A file the library stopped on is gone, so the next run fetches it again.
    EXPECT_EQ(std::filesystem::exists(cache_dir() / kCanonicalFile), !library_stopped());
}

TEST_P(BrokenModelRun, FoundInTheCacheIsFetchedOnceMoreAtMost) {
    // Large enough to count as cached: the broken model followed by zeros.
    std::filesystem::create_directories(cache_dir());
    std::filesystem::copy_file(served_ / kCanonicalFile, cache_dir() / kCanonicalFile);
    std::filesystem::resize_file(cache_dir() / kCanonicalFile, std::uintmax_t{336} << 20);

    const ProcessResult r = run_and_expect_failure();
    if (library_stopped()) {
        // The stop ends the run at once; the file is gone and the next run fetches it.
        EXPECT_EQ(downloads(), 0u);
        EXPECT_FALSE(std::filesystem::exists(cache_dir() / kCanonicalFile));
        return;
    }
    EXPECT_NE(r.out.find("[WARN] Cached model could not be loaded, downloading it again: " +
                         (cache_dir() / kCanonicalFile).string() + "\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(downloads(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Edits, BrokenModelRun, ::testing::ValuesIn(broken_models()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace corvalite::testing
