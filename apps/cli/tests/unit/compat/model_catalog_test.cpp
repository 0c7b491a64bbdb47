/*
 * Tests for the built-in model catalogue: the exact order of its 27 ids, rules every entry must
 * keep, sampled field values, and that cloning an entry gives an independent copy. Adding,
 * removing or reordering a built-in model means updating the id list here and the row indices used
 * in the field checks.
 */
#include "compat/model_catalog.hpp"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

namespace corvalite {
namespace {

TEST(ModelCatalog, HoldsTheTwentySevenModelsInOrder) {
    // Expected ids in catalogue order. The failure message gives the 1-based row.
    const std::vector<std::string> ids = {
        "llama-3.1-8b",          "llama-3.1-70b",       "llama-3.1-405b",   "llama-3.2-1b",
        "llama-3.2-3b",          "mistral-7b",          "mistral-nemo-12b", "mixtral-8x7b",
        "mixtral-8x22b",         "codestral-22b",       "qwen2.5-7b",       "qwen2.5-14b",
        "qwen2.5-72b",           "qwen2.5-coder-7b",    "phi-4-14b",        "phi-3.5-mini-3.8b",
        "phi-3-medium-14b",      "gemma-2-2b",          "gemma-2-9b",       "gemma-2-27b",
        "command-r-35b",         "command-r-plus-104b", "deepseek-v3-671b", "deepseek-coder-v2-16b",
        "hermes-3-llama-3.1-8b", "yi-1.5-9b",           "yi-1.5-34b"};
    const auto catalog = builtin_model_catalog();
    ASSERT_EQ(catalog.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(catalog[i].id, ids[i]) << "row " << i + 1;
}

TEST(ModelCatalog, EveryEntryIsWellFormed) {
    std::set<std::string> seen;
    // Every entry needs a unique id and at least one context size, with sizes in ascending order.
    // It also needs the expected source string, a recommended quant, and a minimum VRAM strictly
    // below its recommended VRAM.
    for (const ModelInfo& m : builtin_model_catalog()) {
        // SCOPED_TRACE attaches the id to every failure raised inside this loop iteration.
        SCOPED_TRACE(m.id);
        EXPECT_TRUE(seen.insert(m.id).second) << "duplicate id";
        EXPECT_FALSE(m.context_sizes.empty());
        EXPECT_TRUE(std::is_sorted(m.context_sizes.begin(), m.context_sizes.end()));
        EXPECT_EQ(m.source, "HuggingFace");
        EXPECT_TRUE(m.recommended_quantization.has_value());
        EXPECT_LT(m.min_vram_gb, m.recommended_vram_gb);
        EXPECT_LE(m.name.size(), 21u);  // the table view never has to cut a built-in name
    }
}

TEST(ModelCatalog, KeepsTheFieldsAsWritten) {
    const auto catalog = builtin_model_catalog();
    const ModelInfo& first = catalog[0];
    // The whole first entry is compared at once, so a change to any field fails here, the float
    // VRAM figures included.
    EXPECT_EQ(first, (ModelInfo{"llama-3.1-8b",
                                "Llama 3.1 8B",
                                "Meta's Llama 3.1 8B parameter model",
                                "Meta",
                                "Llama",
                                "8B",
                                {8192, 32768, 128000},
                                {"multilingual", "instruction-tuned"},
                                "HuggingFace",
                                "Q4_K_M",
                                6.0f,
                                8.0f}));
    // The later checks address rows by index, such as 21 for the 104B model and 22 for the entry
    // with a single 64000 context. They depend on the order pinned by the first test.
    const ModelInfo& command_plus = catalog[21];
    EXPECT_EQ(command_plus.name, "Command R+ 104B");
    EXPECT_EQ(command_plus.description, "Cohere's large reasoning model");
    const ModelInfo& deepseek = catalog[22];
    EXPECT_EQ(deepseek.context_sizes, std::vector<std::uint32_t>{64000});
    EXPECT_EQ(deepseek.min_vram_gb, 400.0f);
    EXPECT_EQ(deepseek.recommended_vram_gb, 512.0f);
    EXPECT_EQ(catalog[8].parameter_size, "8x22B");
    EXPECT_EQ(catalog[15].parameter_size, "3.8B");
    EXPECT_EQ(catalog[15].recommended_quantization, "Q8_0");
    EXPECT_EQ(catalog[18].min_vram_gb, 6.5f);
    EXPECT_EQ(catalog[25].vendor, "01-ai");
    EXPECT_EQ(catalog[25].description, "01-ai's Yi model series");
    EXPECT_EQ(catalog[9].tags, (std::vector<std::string>{"code", "fill-in-middle"}));
}

TEST(ModelCatalog, CloneIsIndependent) {
    const auto catalog = builtin_model_catalog();
    // Changing the clone's tags and context sizes must leave the catalogue entry with its 2 tags
    // and 3 sizes.
    ModelInfo copy = clone_model_info(catalog[0]);
    copy.tags.push_back("changed");
    copy.context_sizes.clear();
    EXPECT_EQ(catalog[0].tags.size(), 2u);
    EXPECT_EQ(catalog[0].context_sizes.size(), 3u);
}

}  // namespace
}  // namespace corvalite
