// Model files that the inference library would stop the whole process on, or crash on,
// or could not tokenize the prompts with, each one edit of the tiny model, served by the
// hub and found in the cache during `corvalite run`: the run ends with exit code 4 and
// one [ERR] line, never with a signal or a backtrace; a cached copy is fetched once more
// at most, and no such file stays in the cache.

#include <cmath>
#include <csignal>
#include <cstdint>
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

/// Writes the broken copy of the model at `from` to `to`.
using ModelWriter = std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)>;

struct BrokenModel {
    std::string name;
    ModelWriter write;
    /// The run's [ERR] line says this: refused before loading, or the library's own stop.
    std::string failure;
};

/// Names the case in test listings instead of its bytes.
void PrintTo(const BrokenModel& model, std::ostream* os) { *os << model.name; }

const std::string kRefused = "Failed to load model";

/// A copy with one header value changed.
ModelWriter header_edit(std::function<void(gguf_context*)> edit) {
    return [edit](const std::filesystem::path& from, const std::filesystem::path& to) {
        write_edited_model(from, to, edit);
    };
}

/// A consistent copy with one tensor stored as another type.
ModelWriter retyped(std::string tensor, ggml_type type) {
    return [tensor, type](const std::filesystem::path& from, const std::filesystem::path& to) {
        write_retyped_model(from, to, tensor, type);
    };
}

/// A copy whose vocabulary's token texts are changed.
ModelWriter tokens_edit(std::function<void(std::vector<std::string>&)> change) {
    return header_edit([change](gguf_context* c) { edit_token_texts(c, change); });
}

std::vector<BrokenModel> broken_models() {
    return {
        {"NoLayers", header_edit([](gguf_context* c) { gguf_set_val_u32(c, "llama.block_count", 0); }), kRefused},
        {"TooManyLayers", header_edit([](gguf_context* c) { gguf_set_val_u32(c, "llama.block_count", 600); }),
         kRefused},
        {"NaNRmsEpsilon", header_edit([](gguf_context* c) {
             gguf_set_val_f32(c, "llama.attention.layer_norm_rms_epsilon", std::numeric_limits<float>::quiet_NaN());
         }),
         kRefused},
        {"NegativeRmsEpsilon",
         header_edit([](gguf_context* c) { gguf_set_val_f32(c, "llama.attention.layer_norm_rms_epsilon", -1.0f); }),
         kRefused},
        {"AbsurdExpertCount", header_edit([](gguf_context* c) { gguf_set_val_u32(c, "llama.expert_count", 100000); }),
         kRefused},
        // Nothing in the header tells this one: the library stops while it loads the vocabulary.
        {"DuplicateToken", header_edit([](gguf_context* c) { duplicate_token(c, 300, 301); }),
         "llama.cpp stopped: llama-vocab.cpp:{num}: GGML_ASSERT(id_to_token.size() == token_to_id.size()) failed"},
        // Loads, and the first prompt stops: a layer with no key-value heads.
        {"PerLayerKvHeadCount", header_edit([](gguf_context* c) {
             const std::uint32_t per_layer[] = {2, 0};
             gguf_remove_key(c, "llama.attention.head_count_kv");
             gguf_set_arr_data(c, "llama.attention.head_count_kv", GGUF_TYPE_UINT32, per_layer, 2);
         }),
         "llama.cpp stopped: ggml.c:{num}: GGML_ASSERT(a->ne[0] == b->ne[0]) failed"},
        // Types the CPU backend has no kernel for: a matrix weight crashes the first prompt
        // (a call through a null dot product), a norm or the embedding stops it.
        {"MatrixAsQ8_1", retyped("blk.1.ffn_up.weight", GGML_TYPE_Q8_1), kRefused},
        {"MatrixAsI8", retyped("blk.1.ffn_up.weight", GGML_TYPE_I8), kRefused},
        {"OutputAsF64", retyped("output.weight", GGML_TYPE_F64), kRefused},
        {"NormAsI32", retyped("blk.0.attn_norm.weight", GGML_TYPE_I32), kRefused},
        {"EmbeddingAsI32", retyped("token_embd.weight", GGML_TYPE_I32), kRefused},
        // Vocabularies the tokenizer cannot use: each loads, and the first prompt stops.
        {"NoVocabulary", header_edit([](gguf_context* c) { gguf_set_val_str(c, "tokenizer.ggml.model", "none"); }),
         kRefused},
        {"ByteTokensEmpty", tokens_edit([](std::vector<std::string>& tokens) {
             for (std::string& t : tokens) {
                 if (t.size() == 6 && t.rfind("<0x", 0) == 0) t.clear();
             }
         }),
         kRefused},
        {"ByteTokenWithAControlCharacter", tokens_edit([](std::vector<std::string>& tokens) {
             ASSERT_EQ(tokens.at(13), "<0x0A>");  // the line feed's byte token
             tokens.at(13) = "<0x0A>\x07";
         }),
         kRefused},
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
        GetParam().write(CORVALITE_TINY_MODEL, served_ / kCanonicalFile);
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
    // A file refused or stopped on is not kept: the next run fetches it once, not finds it.
    EXPECT_FALSE(std::filesystem::exists(cache_dir() / kCanonicalFile));
}

TEST_P(BrokenModelRun, FoundInTheCacheIsFetchedOnceMoreAtMost) {
    // Large enough to count as cached: the broken model followed by zeros.
    std::filesystem::create_directories(cache_dir());
    std::filesystem::copy_file(served_ / kCanonicalFile, cache_dir() / kCanonicalFile);
    std::filesystem::resize_file(cache_dir() / kCanonicalFile, std::uintmax_t{336} << 20);

    const ProcessResult r = run_and_expect_failure();
    if (library_stopped()) {
        // The stop ends the run at once; the file is gone and the next run fetches it once.
        EXPECT_EQ(downloads(), 0u);
        EXPECT_FALSE(std::filesystem::exists(cache_dir() / kCanonicalFile));
        return;
    }
    EXPECT_NE(r.out.find("[WARN] Cached model could not be loaded, downloading it again: " +
                         (cache_dir() / kCanonicalFile).string() + "\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(downloads(), 1u);
    // The fresh copy was refused as well: it is not kept either.
    EXPECT_FALSE(std::filesystem::exists(cache_dir() / kCanonicalFile));
}

INSTANTIATE_TEST_SUITE_P(Edits, BrokenModelRun, ::testing::ValuesIn(broken_models()),
                         [](const auto& info) { return info.param.name; });

class StoppedRunOutput : public WorkflowRun {};

TEST_F(StoppedRunOutput, AStopWithStandardOutputBrokenIsSaidOnStandardError) {
    write_edited_model(CORVALITE_TINY_MODEL, served_ / kCanonicalFile,
                       [](gguf_context* c) { duplicate_token(c, 300, 301); });
    start_service(json::object());
    const struct {
        StdoutTarget target;
        int exit_code;
        std::string err;
    } cases[] = {
        {StdoutTarget::dev_full, 1, "[ERR] Failed to write output: No space left on device\n"},
        {StdoutTarget::closed, 1, "[ERR] Failed to write output: Bad file descriptor\n"},
        // A reader that has gone is no failure to report: the run ends at its first write,
        // as SIGPIPE ends it, before it downloads anything.
        {StdoutTarget::broken_pipe, 128 + SIGPIPE, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        ProcessSpec spec = corvalite_spec({"run", "--fast", "--yes"}, run_env());
        spec.stdout_target = c.target;
        const ProcessResult r = run_process(spec);
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_EQ(r.err, c.err);
        // The library stopped while loading the download: it is gone for the next run.
        EXPECT_FALSE(std::filesystem::exists(cache_dir() / kCanonicalFile));
    }
    EXPECT_EQ(downloads(), 2u);
}

}  // namespace
}  // namespace corvalite::testing
