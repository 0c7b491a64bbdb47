// The model download cut off by the hub at several points, and interrupted by SIGINT and
// SIGTERM, during `corvalite run`: the cache never holds a partial model, and the next
// run downloads the whole file.

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "integration/workflow/workflow_fixture.hpp"

namespace corvalite::testing {
namespace {

using nlohmann::json;

class DownloadFaultRun : public WorkflowRun {
protected:
    /// The names in the cache folder, hidden ones included.
    std::vector<std::string> cache_entries() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(cache_dir(), ec))
            names.push_back(e.path().filename());
        return names;
    }

    /// A run against a hub that serves the whole model: it completes the cache.
    void expect_a_rerun_completes_the_cache() {
        start_service(json::object());
        const ProcessResult r = run({"run", "--fast", "--yes"});
        EXPECT_EQ(r.exit_code, 2) << r.out;  // a compatibility run is not leaderboard-ready
        EXPECT_NE(r.out.find("[OK] Model saved to: " + (cache_dir() / kCanonicalFile).string() + "\n"),
                  std::string::npos);
        EXPECT_EQ(read_file(cache_dir() / kCanonicalFile), read_file(served_ / kCanonicalFile));
        EXPECT_EQ(cache_entries(), std::vector<std::string>{kCanonicalFile});
    }
};

TEST_F(DownloadFaultRun, AHubThatCutsTheModelLeavesNothingAndARerunCompletesIt) {
    const auto size = std::filesystem::file_size(served_ / kCanonicalFile);
    // After the head alone, after one byte, inside a chunk of the body, one byte short.
    for (const std::uintmax_t cut : {std::uintmax_t{0}, std::uintmax_t{1}, std::uintmax_t{(4 << 20) + 3}, size - 1}) {
        SCOPED_TRACE(cut);
        start_service(json::object(), {"--cut-at", std::to_string(cut)});
        const ProcessResult r = run({"run", "--fast", "--yes"});
        EXPECT_EQ(r.exit_code, 4);
        EXPECT_NE(r.out.find("\n  [ERR] Canonical benchmark failed: Failed to download chunk\n"), std::string::npos)
            << r.out;
        EXPECT_EQ(downloads(), 1u);
        EXPECT_TRUE(cache_entries().empty()) << cache_entries().front();
    }
    expect_a_rerun_completes_the_cache();
}

class InterruptedDownload : public DownloadFaultRun, public ::testing::WithParamInterface<int> {};

TEST_P(InterruptedDownload, LeavesNothingAtTheModelPathAndARerunCompletesIt) {
    const int signal_number = GetParam();
    // About eight seconds for the whole model: the signal comes while it streams.
    start_service(json::object(), {"--slow-ms", "40", "--chunk-size", "65536"});
    bool signalled = false;
    const ProcessResult r = run({"run", "--fast", "--yes"}, {}, fixture("hosts/no-gpu"), [&](pid_t pid) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (downloads() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (downloads() == 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        signalled = kill(pid, signal_number) == 0;
    });
    ASSERT_TRUE(signalled) << "the download never started: " << r.out;
    EXPECT_EQ(r.exit_code, 128 + signal_number) << r.out;
    EXPECT_EQ(r.out.find("Model saved to"), std::string::npos);
    EXPECT_TRUE(cache_entries().empty()) << cache_entries().front();
    expect_a_rerun_completes_the_cache();
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedDownload, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return info.param == SIGINT ? "SIGINT" : "SIGTERM"; });

}  // namespace
}  // namespace corvalite::testing
