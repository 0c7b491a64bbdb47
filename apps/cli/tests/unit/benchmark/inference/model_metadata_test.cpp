// The header values the inference library would stop the process on, and how its stop is told.

#include "benchmark/inference/model_metadata.hpp"

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "benchmark/inference/library_stop.hpp"

namespace corvalite::inference {
namespace {

/// The tiny test model's values: a two-layer llama without experts, stored as Q4_K_M.
ModelMetadata sound() {
    // Every case below starts from this model, which must itself raise no fault.
    ModelMetadata m;
    m.architecture = "llama";
    m.block_count = 2;
    m.expert_used_counts = {};
    m.rope_scaling_type = "linear";
    // The epsilon cases change this single entry by index [0].
    m.norm_epsilons = {{"llama.attention.layer_norm_rms_epsilon", 1e-5f}};
    m.tokenizer_model = "llama";
    // Cases change tensors by index, [2] being blk.0.ffn_down.weight and [3] output_norm.weight,
    // so reordering this list changes what those cases test.
    m.tensors = {{"token_embd.weight", GGML_TYPE_Q4_K, {256, 32000, 1, 1}},
                 {"blk.0.attn_norm.weight", GGML_TYPE_F32, {256, 1, 1, 1}},
                 {"blk.0.ffn_down.weight", GGML_TYPE_Q6_K, {768, 256, 1, 1}},
                 {"output_norm.weight", GGML_TYPE_F32, {256, 1, 1, 1}},
                 {"output.weight", GGML_TYPE_Q6_K, {256, 32000, 1, 1}}};
    return m;
}

// Applies one change to a fresh copy of the sound model, so each case differs from it only in what
// its lambda sets; a captureless lambda converts to this function pointer.
ModelMetadata with(void (*change)(ModelMetadata&)) {
    ModelMetadata m = sound();
    change(m);
    return m;
}

// The cases that pass are a block count from 1 to 512, at most 1024 experts, used counts from 1 up
// to the expert count, expert groups that divide the experts, the four named rope scaling types,
// epsilons of 0 or more, and a real vocabulary. A missing architecture, a missing block count and
// an unknown tokenizer also produce no fault here.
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
             // 1024 experts is the largest count taken; one used count keeps the case valid.
             m.expert_count = 1024;
             m.expert_used_counts = {8};
         }),
         nullptr},
        {"experts without any used", with([](ModelMetadata& m) { m.expert_count = 8; }),
         "llama.expert_used_count is 0 of 8 experts"},
        {"more used than there are", with([](ModelMetadata& m) {
             // Every used count is checked, so the second one, 9, is the one named in the fault.
             m.expert_count = 8;
             m.expert_used_counts = {2, 9};
         }),
         "llama.expert_used_count is 9 of 8 experts"},
        {"used without experts", with([](ModelMetadata& m) { m.expert_used_counts = {2}; }),
         "llama.expert_used_count is 2 of 0 experts"},
        {"groups without experts", with([](ModelMetadata& m) { m.expert_group_count = 2; }),
         "llama.expert_group_count is 2 without experts"},
        {"groups that do not divide", with([](ModelMetadata& m) {
             // 8 experts in 3 groups leave a remainder, so this case fails; the 4 groups below
             // divide evenly.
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
             // A single expert with one used is expected to pass for this architecture.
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
        {"no vocabulary", with([](ModelMetadata& m) { m.tokenizer_model = "none"; }),
         "tokenizer.ggml.model is \"none\": the model has no vocabulary"},
        {"no vocabulary, the other name", with([](ModelMetadata& m) { m.tokenizer_model = "no_vocab"; }),
         "tokenizer.ggml.model is \"no_vocab\": the model has no vocabulary"},
        {"an unknown tokenizer: the library refuses it itself",
         with([](ModelMetadata& m) { m.tokenizer_model = "fancy"; }), nullptr},
        {"a tensor type the CPU cannot multiply", with([](ModelMetadata& m) { m.tensors[2].type = GGML_TYPE_I8; }),
         "tensor blk.0.ffn_down.weight is i8, a type the CPU backend cannot multiply"},
        {"a norm weight that is not f32", with([](ModelMetadata& m) { m.tensors[3].type = GGML_TYPE_F16; }),
         "tensor output_norm.weight is f16; the CPU backend takes a norm or one-dimensional weight only as f32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Yields a fault message, or an empty optional when the library would take the model.
        const std::optional<std::string> fault = metadata_fault(c.metadata);
        if (c.fault) {
            // value_or prints (none) when no fault came back instead of throwing, so a missed
            // fault shows as a plain mismatch.
            EXPECT_EQ(fault.value_or("(none)"), c.fault);
        } else {
            EXPECT_EQ(fault, std::nullopt);
        }
    }
}

/// What the CPU backend computes, by role and type: the types it has kernels for pass, the
/// ones that crash or stop the first prompt are refused.
TEST(TensorTypes, EachRoleTakesTheTypesTheCpuBackendComputes) {
    // The three shapes give a two-dimensional weight, expert weights with a third dimension of 8,
    // and a one-dimensional vector.
    const std::array<std::int64_t, 4> matrix{256, 768, 1, 1};
    const std::array<std::int64_t, 4> experts{256, 768, 8, 1};
    const std::array<std::int64_t, 4> vector{256, 1, 1, 1};
    // Each role lists the types expected to pass and the types expected to be refused; norm
    // weights and biases take only f32.
    const struct {
        const char* name;
        std::array<std::int64_t, 4> ne;
        std::vector<ggml_type> taken;
        std::vector<ggml_type> refused;
    } roles[] = {
        {"blk.1.ffn_up.weight",
         matrix,
         {GGML_TYPE_F32, GGML_TYPE_F16, GGML_TYPE_BF16, GGML_TYPE_Q4_0, GGML_TYPE_Q4_1, GGML_TYPE_Q8_0, GGML_TYPE_Q4_K,
          GGML_TYPE_Q6_K, GGML_TYPE_IQ2_XXS, GGML_TYPE_IQ4_NL, GGML_TYPE_TQ1_0, GGML_TYPE_MXFP4},
         {GGML_TYPE_Q8_1, GGML_TYPE_Q8_K, GGML_TYPE_I8, GGML_TYPE_I16, GGML_TYPE_I32, GGML_TYPE_I64, GGML_TYPE_F64}},
        {"token_embd.weight",
         {256, 32000, 1, 1},
         {GGML_TYPE_F32, GGML_TYPE_F16, GGML_TYPE_Q4_K},
         {GGML_TYPE_Q8_1, GGML_TYPE_Q8_K, GGML_TYPE_I8, GGML_TYPE_I32, GGML_TYPE_F64}},
        {"blk.0.ffn_gate_exps.weight", experts, {GGML_TYPE_Q4_K}, {GGML_TYPE_I32}},
        {"blk.0.attn_norm.weight",
         vector,
         {GGML_TYPE_F32},
         {GGML_TYPE_F16, GGML_TYPE_BF16, GGML_TYPE_Q8_0, GGML_TYPE_I8, GGML_TYPE_I32, GGML_TYPE_F64}},
        {"blk.0.attn_q.bias", vector, {GGML_TYPE_F32}, {GGML_TYPE_F16, GGML_TYPE_Q4_0}},
        // A norm weight is f32 whatever its shape.
        {"blk.0.attn_q_norm.weight", {128, 2, 1, 1}, {GGML_TYPE_F32}, {GGML_TYPE_F16}},
    };
    for (const auto& role : roles) {
        for (const ggml_type type : role.taken) {
            // Each trace names the tensor and the type, so a failing pair can be identified.
            SCOPED_TRACE(std::string(role.name) + " as " + ggml_type_name(type));
            EXPECT_EQ(tensor_type_fault({role.name, type, role.ne}), std::nullopt);
        }
        for (const ggml_type type : role.refused) {
            SCOPED_TRACE(std::string(role.name) + " as " + ggml_type_name(type));
            // Only the presence of a fault is checked, not its text.
            EXPECT_NE(tensor_type_fault({role.name, type, role.ne}), std::nullopt);
        }
    }
}

TEST(LibraryStopReason, NamesTheSourceFileAndKeepsTheLineSafe) {
    // The directory part of the source path is dropped, leaving the file name and line after the
    // "llama.cpp stopped:" prefix.
    EXPECT_EQ(library_stop_reason("/home/builder/llama.cpp/src/llama-model.cpp:1224: GGML_ASSERT(x > 0) failed"),
              "llama.cpp stopped: llama-model.cpp:1224: GGML_ASSERT(x > 0) failed");
    // The escape byte becomes U+FFFD and the trailing newline is removed.
    EXPECT_EQ(library_stop_reason("ggml.c:10: invalid layer 3 for tensor blk.\x1b[2J\n"),
              "llama.cpp stopped: ggml.c:10: invalid layer 3 for tensor blk.\uFFFD[2J");
    // Text with no file and line is kept unchanged after the prefix.
    EXPECT_EQ(library_stop_reason("uncaught exception: vector::_M_range_check"),
              "llama.cpp stopped: uncaught exception: vector::_M_range_check");
    // A message of 100000 characters is cut to well under 1100 bytes.
    const std::string flood = library_stop_reason("x.c:1: " + std::string(100'000, 'a'));
    EXPECT_LT(flood.size(), 1100u);
}

}  // namespace
}  // namespace corvalite::inference
