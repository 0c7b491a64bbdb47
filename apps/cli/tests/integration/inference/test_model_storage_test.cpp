// The models the tests run must be stored like the canonical model, so that every
// inference test goes through the same quantized kernels as a user's benchmark.

#include <string>

#include <gtest/gtest.h>
#include <llama.h>

#include "tiny_model.hpp"

namespace corvalite::testing {
namespace {

TEST(TestModels, AreStoredAsQ4KMediumLikeTheCanonicalModel) {
    for (const std::string path : {CORVALITE_TINY_MODEL, CORVALITE_TINY_EOG_MODEL}) {
        SCOPED_TRACE(path);
        llama_model_ptr model = load_test_model(path);
        ASSERT_TRUE(model);
        char desc[256] = {};
        llama_model_desc(model.get(), desc, sizeof desc);
        EXPECT_NE(std::string(desc).find("Q4_K - Medium"), std::string::npos) << desc;
    }
}

}  // namespace
}  // namespace corvalite::testing
