// Memory that runs out while a command works ends the command with one error line and
// code 1, not with an abort. The program runs with a small data limit (util-linux's
// prlimit) and is handed an answer whose decoding needs more than that.

#include <string>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace corvalite::testing
