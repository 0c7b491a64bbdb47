// A stop of the inference library under a guard: the library's own abort, an exception
// that escapes one of its threads and a fault signal in one of them reach the program
// instead of ending the process unannounced, and only a stop while a model file is on
// trial (loading, or loaded and not yet run) removes it.

#include "benchmark/inference/library_stop.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <ggml-cpu.h>
#include <ggml.h>
#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace corvalite::testing {
namespace {

/// The program's own handler does this: one line, then the benchmark's failure code.
[[noreturn]] void report_and_exit(std::string_view reason) {
    std::fprintf(stderr, "[ERR] %.*s\n", static_cast<int>(reason.size()), reason.data());
    std::_Exit(4);
}

/// The program's ending of a fault, in small: the line on standard output and code 4, or
/// the write failure on standard error and code 1.
inference::FaultEnding fault_ending() {
    return {[](std::string_view reason) { return "[ERR] " + std::string(reason) + "\n"; }, 4,
            [](std::string_view error) { return "[ERR] Failed to write output: " + std::string(error) + "\n"; }, 1};
}

/// Death tests read standard error; the fault's line goes to standard output.
void send_standard_output_to_standard_error() { dup2(STDERR_FILENO, STDOUT_FILENO); }

/// Runs a graph on the CPU backend's threads whose custom operation raises `signal_number`
/// in one worker thread (not the calling one), as a fault in a kernel would.
void raise_in_a_library_thread(int signal_number) {
    ggml_init_params params{};
    params.mem_size = 16 * 1024 * 1024;
    ggml_context* ctx = ggml_init(params);
    ggml_tensor* input = ggml_new_tensor_1d(ctx, GGML_TYPE_F32, 64);
    static int raised;
    raised = signal_number;
    ggml_tensor* output = ggml_map_custom1(
        ctx, input,
        [](ggml_tensor*, const ggml_tensor*, int ith, int nth, void*) {
            if (ith == nth - 1) std::raise(raised);
        },
        GGML_N_TASKS_MAX, nullptr);
    ggml_cgraph* graph = ggml_new_graph(ctx);
    ggml_build_forward_expand(graph, output);
    ggml_graph_compute_with_ctx(ctx, graph, 4);
    ggml_free(ctx);
}

class LibraryStop : public ::testing::Test {
protected:
    void SetUp() override { std::ofstream(model_) << "GGUF"; }

    TempDir dir_;
    std::filesystem::path model_ = dir_.path() / "model.gguf";
};

TEST_F(LibraryStop, AnAssertionWhileAModelIsOnTrialRemovesIt) {
    EXPECT_EXIT(
        {
            const inference::LibraryStopGuard guard(report_and_exit, fault_ending());
            const inference::ModelTrial trial(model_);
            GGML_ABORT("invalid layer %d for tensor %s", 7, "blk.7.attn_q.weight");
        },
        ::testing::ExitedWithCode(4),
        R"(^\[ERR\] llama\.cpp stopped: library_stop_test\.cpp:[0-9]+: invalid layer 7 for tensor blk\.7\.attn_q\.weight
$)");
    EXPECT_FALSE(std::filesystem::exists(model_));
}

TEST_F(LibraryStop, AStopAfterTheModelRanKeepsIt) {
    EXPECT_EXIT(
        {
            const inference::LibraryStopGuard guard(report_and_exit, fault_ending());
            inference::ModelTrial trial(model_);
            trial.passed();  // the first generation has completed
            // A worker thread of a backend, as in a later prompt.
            std::thread([] { GGML_ASSERT(1 + 1 == 3); }).join();
        },
        ::testing::ExitedWithCode(4),
        R"(llama\.cpp stopped: library_stop_test\.cpp:[0-9]+: GGML_ASSERT\(1 \+ 1 == 3\) failed)");
    EXPECT_TRUE(std::filesystem::exists(model_));
}

TEST_F(LibraryStop, AnExceptionThatEscapesALibraryThreadIsAStop) {
    EXPECT_EXIT(
        {
            const inference::LibraryStopGuard guard(report_and_exit, fault_ending());
            const inference::ModelTrial trial(model_);
            std::thread([] { throw std::out_of_range("vector::_M_range_check"); }).join();
        },
        ::testing::ExitedWithCode(4), R"(llama\.cpp stopped: uncaught exception: vector::_M_range_check)");
    EXPECT_FALSE(std::filesystem::exists(model_));
}

TEST_F(LibraryStop, WithoutAGuardTheLibraryAbortsAsItAlwaysDid) {
    { const inference::LibraryStopGuard guard(report_and_exit, fault_ending()); }
    setenv("GGML_NO_BACKTRACE", "1", 1);  // the message is enough here
    EXPECT_DEATH(GGML_ABORT("still fatal"), "still fatal");
    EXPECT_TRUE(std::filesystem::exists(model_));
}

class LibraryFault : public LibraryStop, public ::testing::WithParamInterface<int> {
protected:
    /// The line the fault prints, as a death test's pattern.
    std::string expected_line() const {
        const std::string name = GetParam() == SIGSEGV  ? "segmentation fault"
                                 : GetParam() == SIGBUS ? "bus error"
                                 : GetParam() == SIGFPE ? "floating-point exception"
                                                        : "illegal instruction";
        return "^\\[ERR\\] llama\\.cpp crashed: signal " + std::to_string(GetParam()) + " \\(" + name + "\\)\n$";
    }
};

TEST_P(LibraryFault, WhileAModelIsOnTrialEndsTheRunWithOneLineAndRemovesTheModel) {
    EXPECT_EXIT(
        {
            send_standard_output_to_standard_error();
            const inference::LibraryStopGuard guard(report_and_exit, fault_ending());
            const inference::ModelTrial trial(model_);
            raise_in_a_library_thread(GetParam());
        },
        ::testing::ExitedWithCode(4), expected_line());
    EXPECT_FALSE(std::filesystem::exists(model_));
}

TEST_P(LibraryFault, AfterTheModelRanKeepsIt) {
    EXPECT_EXIT(
        {
            send_standard_output_to_standard_error();
            const inference::LibraryStopGuard guard(report_and_exit, fault_ending());
            inference::ModelTrial trial(model_);
            trial.passed();
            raise_in_a_library_thread(GetParam());
        },
        ::testing::ExitedWithCode(4), expected_line());
    EXPECT_TRUE(std::filesystem::exists(model_));
}

INSTANTIATE_TEST_SUITE_P(Signals, LibraryFault, ::testing::ValuesIn(inference::kLibraryFaultSignals),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Signal" + std::to_string(info.param);
                         });

TEST_F(LibraryStop, AFaultWithStandardOutputFullSaysSoOnStandardError) {
    EXPECT_EXIT(
        {
            dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO);
            const inference::LibraryStopGuard guard(report_and_exit, fault_ending());
            raise_in_a_library_thread(SIGSEGV);
        },
        ::testing::ExitedWithCode(1), "^\\[ERR\\] Failed to write output: No space left on device\n$");
}

/// Standard output into a pipe whose reader has gone, as in `| head -1` once head has ended.
void send_standard_output_to_a_gone_reader() {
    int ends[2];
    if (pipe(ends) != 0) std::_Exit(99);
    close(ends[0]);
    dup2(ends[1], STDOUT_FILENO);
}

TEST_F(LibraryStop, AFaultWithTheReaderGoneEndsAsAWriteToItWould) {
    // SIGPIPE at its default, as in a benchmark run: it ends the process.
    EXPECT_EXIT(
        {
            send_standard_output_to_a_gone_reader();
            std::signal(SIGPIPE, SIG_DFL);
            const inference::LibraryStopGuard guard(report_and_exit, fault_ending());
            raise_in_a_library_thread(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGPIPE), "^$");
    // Ignored: the write fails, and a reader that went away is no failure to say.
    EXPECT_EXIT(
        {
            send_standard_output_to_a_gone_reader();
            std::signal(SIGPIPE, SIG_IGN);
            const inference::LibraryStopGuard guard(report_and_exit, fault_ending());
            raise_in_a_library_thread(SIGSEGV);
        },
        ::testing::ExitedWithCode(4), "^$");
}

TEST_F(LibraryStop, TheHandlersItReplacedComeBackWhenTheGuardEnds) {
    struct sigaction mine {};
    mine.sa_handler = [](int) {};
    std::array<struct sigaction, inference::kLibraryFaultSignals.size()> before{};
    for (std::size_t i = 0; i < before.size(); ++i) sigaction(inference::kLibraryFaultSignals[i], &mine, &before[i]);
    {
        const inference::LibraryStopGuard guard(report_and_exit, fault_ending());
        struct sigaction during {};
        sigaction(SIGSEGV, nullptr, &during);
        EXPECT_NE(during.sa_handler, mine.sa_handler);
    }
    for (std::size_t i = 0; i < before.size(); ++i) {
        struct sigaction after {};
        sigaction(inference::kLibraryFaultSignals[i], &before[i], &after);
        EXPECT_EQ(after.sa_handler, mine.sa_handler) << inference::kLibraryFaultSignals[i];
    }
}

}  // namespace
}  // namespace corvalite::testing
