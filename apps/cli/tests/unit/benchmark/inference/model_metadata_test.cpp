// The header values the inference library would stop the process on, and how its stop is told.

#include "benchmark/inference/model_metadata.hpp"

#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "benchmark/inference/library_stop.hpp"

namespace corvalite::inference {
namespace {

/// The tiny test model's values: a two-layer llama without experts.
ModelMetadata sound() {
    ModelMetadata m;
    m.architecture = "llama";
    m.block_count = 2;
    m.expert_used_counts = {};
    m.rope_scaling_type = "linear";
    m.norm_epsilons = {{"llama.attention.layer_norm_rms_epsilon", 1e-5f}};
    return m;
}

ModelMetadata with(void (*change)(ModelMetadata&)) {
    ModelMetadata m = sound();
    change(m);
    return m;
}

TEST(ModelMetadata, ValuesTheLibraryWouldStopOnAreFaults) {
    const struct {
        const char* name;
        ModelMetadata metadata;
        const char* fault;  ///< nullptr: the library takes it
    } cases[] = {
        {"sound", sound(), nullptr},
        {"no architecture: the library refuses it itself", with([](ModelMetadata& m) { m.architecture.clear(); }),
         nullptr},
        {"no block count: the library refuses it itself", with([](ModelMetadata& m) { m.block_count.reset(); }),
         nullptr},
        {"no layers", with([](ModelMetadata& m) { m.block_count = 0; }),
         "llama.block_count is 0; the library takes 1 to 512 layers"},
        {"most layers", with([](ModelMetadata& m) { m.block_count = 512; }), nullptr},
        {"too many layers", with([](ModelMetadata& m) { m.block_count = 600; }),
         "llama.block_count is 600; the library takes 1 to 512 layers"},
        {"more prediction layers than layers", with([](ModelMetadata& m) { m.nextn_predict_layers = 3; }),
         "llama.nextn_predict_layers is 3 of 2 layers"},
        {"absurd expert count", with([](ModelMetadata& m) { m.expert_count = 100000; }),
         "llama.expert_count is 100000; the library holds at most 1024"},
        {"most experts", with([](ModelMetadata& m) {
             m.expert_count = 1024;
             m.expert_used_counts = {8};
         }),
         nullptr},
        {"experts without any used", with([](ModelMetadata& m) { m.expert_count = 8; }),
         "llama.expert_used_count is 0 of 8 experts"},
        {"more used than there are", with([](ModelMetadata& m) {
             m.expert_count = 8;
             m.expert_used_counts = {2, 9};
         }),
         "llama.expert_used_count is 9 of 8 experts"},
        {"used without experts", with([](ModelMetadata& m) { m.expert_used_counts = {2}; }),
         "llama.expert_used_count is 2 of 0 experts"},
        {"groups without experts", with([](ModelMetadata& m) { m.expert_group_count = 2; }),
         "llama.expert_group_count is 2 without experts"},
        {"groups that do not divide", with([](ModelMetadata& m) {
             m.expert_count = 8;
             m.expert_used_counts = {2};
             m.expert_group_count = 3;
             m.expert_group_used_count = 1;
         }),
         "llama.expert groups do not divide 8 experts: 3 groups, 1 used"},
        {"groups that divide", with([](ModelMetadata& m) {
             m.expert_count = 8;
             m.expert_used_counts = {2};
             m.expert_group_count = 4;
             m.expert_group_used_count = 2;
         }),
         nullptr},
        {"one expert read as none", with([](ModelMetadata& m) {
             m.architecture = "hunyuan-dense";
             m.expert_count = 1;
             m.expert_used_counts = {1};
         }),
         nullptr},
        {"unknown rope scaling", with([](ModelMetadata& m) { m.rope_scaling_type = "\x1b[2Jfancy"; }),
         "llama.rope.scaling.type is not none, linear, yarn or longrope"},
        {"NaN epsilon",
         with([](ModelMetadata& m) { m.norm_epsilons[0].second = std::numeric_limits<float>::quiet_NaN(); }),
         "llama.attention.layer_norm_rms_epsilon is nan; it must be a number of at least 0"},
        {"negative epsilon", with([](ModelMetadata& m) { m.norm_epsilons[0].second = -1.0f; }),
         "llama.attention.layer_norm_rms_epsilon is -1; it must be a number of at least 0"},
        {"zero epsilon", with([](ModelMetadata& m) { m.norm_epsilons[0].second = 0.0f; }), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> fault = metadata_fault(c.metadata);
        if (c.fault) {
            EXPECT_EQ(fault.value_or("(none)"), c.fault);
        } else {
            EXPECT_EQ(fault, std::nullopt);
        }
    }
}

TEST(LibraryStopReason, NamesTheSourceFileAndKeepsTheLineSafe) {
    EXPECT_EQ(library_stop_reason("/home/builder/llama.cpp/src/llama-model.cpp:1224: GGML_ASSERT(x > 0) failed"),
              "llama.cpp stopped: llama-model.cpp:1224: GGML_ASSERT(x > 0) failed");
    EXPECT_EQ(library_stop_reason("ggml.c:10: invalid layer 3 for tensor blk.\x1b[2J\n"),
              "llama.cpp stopped: ggml.c:10: invalid layer 3 for tensor blk.\uFFFD[2J");
    EXPECT_EQ(library_stop_reason("uncaught exception: vector::_M_range_check"),
              "llama.cpp stopped: uncaught exception: vector::_M_range_check");
    const std::string flood = library_stop_reason("x.c:1: " + std::string(100'000, 'a'));
    EXPECT_LT(flood.size(), 1100u);
}

}  // namespace
}  // namespace corvalite::inference
