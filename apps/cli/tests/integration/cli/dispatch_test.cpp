// Commands whose workflows this build does not have yet: the banner, then one clear
// error line, exit code 1; nothing runs in their place.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process.hpp"

namespace corvalite::testing {
namespace {

TEST(Dispatch, CommandsNotYetBuiltEndWithOneLineAndCodeOne) {
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    const Case cases[] = {
        {{"fit", "--json"}, "The fit command is not available in this build yet."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto r = run_corvalite(c.args);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.out.find("CORVALITE CLI"), std::string::npos);
        EXPECT_EQ(r.err, "\n[ERR] " + c.line + "\n");
    }
}

}  // namespace
}  // namespace corvalite::testing
