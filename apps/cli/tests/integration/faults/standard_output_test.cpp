// Standard output that cannot be written: closed, full, or read by nobody. A failed
// write is the command's failure, said on standard error; a reader that went away is
// not: a command ends with its own code (a benchmark run ends at once as SIGPIPE ends a
// program in a pipeline: see the download faults). And standard output that is a pipe: each line reaches it when
// the line ends, not when a buffer fills.

#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include "integration/workflow/workflow_fixture.hpp"
#include "support/fixture_host.hpp"
#include "support/temp_dir.hpp"

namespace corvalite::testing {
namespace {

struct OutputCase {
    std::string name;
    std::vector<std::string> args;
    StdoutTarget target;
    int exit_code;
    std::string err;
    friend void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }
};

const std::string kClosed = "[ERR] Failed to write output: Bad file descriptor\n";
const std::string kFull = "[ERR] Failed to write output: No space left on device\n";

class StandardOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(StandardOutput, AWriteFailureIsReportedOnStandardError) {
    const OutputCase& c = GetParam();
    const ProcessResult r = run_on_host("no-gpu", c.args, {}, {}, c.target);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, StandardOutput,
    ::testing::Values(OutputCase{"detect_closed", {"detect"}, StdoutTarget::closed, 1, kClosed},
                      OutputCase{"detect_full", {"detect"}, StdoutTarget::dev_full, 1, kFull},
                      OutputCase{"detect_json_full", {"detect", "--format", "json"}, StdoutTarget::dev_full, 1, kFull},
                      OutputCase{"models_full", {"models"}, StdoutTarget::dev_full, 1, kFull},
                      OutputCase{"help_full", {"--help"}, StdoutTarget::dev_full, 1, kFull},
                      OutputCase{"version_closed", {"--version"}, StdoutTarget::closed, 1, kClosed},
                      OutputCase{"detect_reader_gone", {"detect"}, StdoutTarget::broken_pipe, 0, ""},
                      OutputCase{"detect_piped", {"detect", "--format", "json"}, StdoutTarget::pipe, 0, ""}),
    [](const ::testing::TestParamInfo<OutputCase>& info) { return info.param.name; });

// A reader that leaves early, as `| head -1` and `| head -c1` do, with SIGPIPE at its
// default as a shell starts a pipeline: whenever it leaves, the command ends with the
// code and the standard error it ends with when its reader stays.
struct PipelineCase {
    std::string name;
    std::vector<std::string> args;
    friend void PrintTo(const PipelineCase& c, std::ostream* os) { *os << c.name; }
};

class ReaderLeavesEarly : public ::testing::TestWithParam<PipelineCase> {};

TEST_P(ReaderLeavesEarly, ChangesNeitherTheExitCodeNorStandardError) {
    // The reader leaves between two writes only now and then: each pipeline runs a few times.
    constexpr int kRepetitions = 5;
    const TempDir cwd;
    ProcessSpec spec = host_spec("no-gpu", GetParam().args);
    spec.cwd = cwd.path().string();
    spec.sigpipe_default = true;
    const ProcessResult whole = run_process(spec);
    ASSERT_NE(whole.out.find('\n', whole.out.find_first_not_of('\n')), std::string::npos) << whole.out;

    const struct {
        std::string name;
        std::function<bool(const std::string&)> leaves;
    } readers[] = {
        {"after the first line", [](const std::string& read) { return read.find('\n') != std::string::npos; }},
        {"after the first byte", [](const std::string& read) { return !read.empty(); }},
    };
    for (const auto& reader : readers) {
        for (int i = 0; i < kRepetitions; ++i) {
            SCOPED_TRACE(reader.name);
            ProcessSpec leaving = spec;
            leaving.reader_leaves_when = reader.leaves;
            const ProcessResult r = run_process(leaving);
            EXPECT_EQ(r.exit_code, whole.exit_code);
            EXPECT_EQ(r.err, whole.err);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ReaderLeavesEarly,
    ::testing::Values(PipelineCase{"detect", {"detect"}}, PipelineCase{"detect_json", {"detect", "--format", "json"}},
                      PipelineCase{"check_all", {"check", "--all"}}, PipelineCase{"models", {"models"}},
                      PipelineCase{"fit_top", {"fit", "--top", "27"}},
                      // Its files are not found from the working folder: a failure said on standard error.
                      PipelineCase{
                          "verify_release_failing",
                          {"verify-release", "--manifest", fixture("release_verify/release-manifest.json").string()}}),
    [](const ::testing::TestParamInfo<PipelineCase>& info) { return info.param.name; });

class RunOutput : public WorkflowRun {};

TEST_F(RunOutput, ARunIntoAFullDeviceEndsWithTheWriteFailure) {
    start_service(nlohmann::json::object(), {"--status", "404"});
    ProcessSpec spec = corvalite_spec({"run", "--fast", "--yes"}, run_env());
    spec.stdout_target = StdoutTarget::dev_full;
    const ProcessResult r = run_process(spec);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, kFull);
}

TEST_F(RunOutput, EachLineReachesAPipeWhileTheRunWaitsForTheHub) {
    // The hub holds the model request far longer than this test waits: whatever the run
    // printed before the download has to be in the pipe by then, or it never gets there
    // (the program is killed, as a crash would end it).
    start_service(nlohmann::json::object(), {"--stall-ms", "600000"});
    std::mutex mutex;
    std::condition_variable more;
    std::string seen;
    bool requested = false;
    bool lines_seen = false;
    ProcessSpec spec = corvalite_spec({"run", "--fast", "--yes"}, run_env());
    spec.on_stdout = [&](std::string_view piece) {
        {
            const std::lock_guard lock(mutex);
            seen.append(piece);
        }
        more.notify_all();
    };
    spec.while_running = [&](pid_t pid) {
        // Only a deadline against a hang: the program's own stall limit is a minute.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        requested = download_requested_within(std::chrono::seconds(30));
        std::unique_lock lock(mutex);
        lines_seen = requested && more.wait_until(lock, deadline, [&] {
            return seen.find("[STEP] Step 1/4: Hardware Preflight\n") != std::string::npos &&
                   seen.find("[STEP] Step 3/4: Real Inference Execution\n") != std::string::npos;
        });
        kill(pid, SIGKILL);
    };
    const ProcessResult r = run_process(spec);
    EXPECT_TRUE(requested) << "the model was never requested";
    EXPECT_TRUE(lines_seen) << r.out;
    EXPECT_EQ(r.exit_code, 128 + SIGKILL);
}

}  // namespace
}  // namespace corvalite::testing
