// Memory that runs out while a command works ends the command with one error line and
// code 1, not with an abort. The program runs with a small data limit (util-linux's
// prlimit) and is handed an answer whose decoding needs more than that. A model that
// the machine has no memory to run fails the run, and the copy the verified session
// names stays in the cache.

#include <string>

#include <gtest/gtest.h>

#include "integration/workflow/workflow_fixture.hpp"
#include "support/fake_service.hpp"
#include "support/fixture_host.hpp"
#include "support/sanitizer.hpp"
#include "support/temp_dir.hpp"

namespace corvalite::testing {
namespace {

TEST(OutOfMemory, EndsWithOneErrorLineAndCodeOne) {
    if (kUnderAddressSanitizer) GTEST_SKIP() << "a data limit cannot be set under the address sanitizer";
    // Half a million nested arrays: within the size an answer may have, and tens of
    // megabytes once decoded.
    const std::size_t depth = 500'000;
    const FakeResultsService service(nlohmann::json{
        {"routes", {{"GET /api/health", {{"body", std::string(depth, '[') + std::string(depth, ']')}}}}}});
    ProcessSpec spec = corvalite_spec({"submit", "--api-url", service.api_url()},
                                      {{"CORVALITE_HOST_ROOT", fixture("hosts/no-gpu").string()}});
    spec.argv.insert(spec.argv.begin(), {"/usr/bin/prlimit", "--data=" + std::to_string(24 << 20)});
    const ProcessResult r = run_process(spec);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "[ERR] Failed to run: out of memory\n");
}

/// A cached copy of the canonical model (the tiny model padded to count as cached) whose
/// digest the verified session names.
class ShortMemoryRun : public WorkflowRun {
protected:
    void SetUp() override {
        WorkflowRun::SetUp();
        std::filesystem::create_directories(cache_dir());
        std::filesystem::copy_file(CORVALITE_TINY_MODEL, cached());
        std::filesystem::resize_file(cached(), std::uintmax_t{336} << 20);
        auto digest = inference::model_file_sha256(cached().string());
        ASSERT_TRUE(digest) << digest.error().message();
        start_service(
            nlohmann::json{{"routes", {{"POST /api/benchmark-sessions/start", {{"body", session_answer(*digest)}}}}}});
    }

    std::filesystem::path cached() const { return cache_dir() / kCanonicalFile; }
};

TEST_F(ShortMemoryRun, TheCopyTheSessionNamesStaysWhenTheMachineCannotRunIt) {
    if (kUnderAddressSanitizer) GTEST_SKIP() << "a memory limit cannot be set under the address sanitizer";
    const struct {
        std::string limit;
        std::string failure;
    } cases[] = {
        // Loads, and the first prompt finds no memory for its work: the library stops.
        {"--data=" + std::to_string(36 << 20),
         "llama.cpp stopped: ggml.c:{num}: GGML_ASSERT(ctx->mem_buffer != NULL) failed"},
        // No room to map the model: it cannot be loaded.
        {"--as=" + std::to_string(528 << 20), "Failed to load model"},
    };
    std::size_t runs = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        ProcessSpec spec = corvalite_spec({"run", "--fast", "--yes"}, run_env());
        spec.argv.insert(spec.argv.begin(), {"/usr/bin/prlimit", c.limit});
        const ProcessResult r = run_process(spec);
        EXPECT_EQ(r.exit_code, 4) << r.out;
        EXPECT_EQ(service_->requests_to("POST", "/api/benchmark-sessions/start").size(), ++runs);
        const std::size_t line = r.out.find("[ERR] Canonical benchmark failed: ");
        ASSERT_NE(line, std::string::npos) << r.out;
        const std::string failed = r.out.substr(line, r.out.find('\n', line) - line);
        EXPECT_TRUE(matches_template(failed, "[ERR] Canonical benchmark failed: " + c.failure)) << failed;
        // The machine failed, not the file: it stays, and nothing is fetched.
        EXPECT_EQ(r.out.find("downloading it again"), std::string::npos) << r.out;
        EXPECT_EQ(downloads(), 0u);
        EXPECT_EQ(std::filesystem::file_size(cached()), std::uintmax_t{336} << 20);
    }
}

}  // namespace
}  // namespace corvalite::testing
