// A stop of the inference library under a guard: the library's own abort and an exception
// that escapes one of its threads reach the handler instead of ending the process with a
// signal, and only a stop while a model loads removes that model file.

#include "benchmark/inference/library_stop.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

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

class LibraryStop : public ::testing::Test {
protected:
    void SetUp() override { std::ofstream(model_) << "GGUF"; }

    TempDir dir_;
    std::filesystem::path model_ = dir_.path() / "model.gguf";
};

TEST_F(LibraryStop, AnAssertionWhileAModelLoadsRemovesIt) {
    EXPECT_EXIT(
        {
            const inference::LibraryStopGuard guard(report_and_exit);
            const inference::ModelLoadScope loading(model_);
            GGML_ABORT("invalid layer %d for tensor %s", 7, "blk.7.attn_q.weight");
        },
        ::testing::ExitedWithCode(4),
        R"(^\[ERR\] llama\.cpp stopped: library_stop_test\.cpp:[0-9]+: invalid layer 7 for tensor blk\.7\.attn_q\.weight
$)");
    EXPECT_FALSE(std::filesystem::exists(model_));
}

TEST_F(LibraryStop, AStopAfterTheModelLoadedKeepsIt) {
    EXPECT_EXIT(
        {
            const inference::LibraryStopGuard guard(report_and_exit);
            { const inference::ModelLoadScope loading(model_); }
            // A worker thread of a backend, as in the first prompt.
            std::thread([] { GGML_ASSERT(1 + 1 == 3); }).join();
        },
        ::testing::ExitedWithCode(4),
        R"(llama\.cpp stopped: library_stop_test\.cpp:[0-9]+: GGML_ASSERT\(1 \+ 1 == 3\) failed)");
    EXPECT_TRUE(std::filesystem::exists(model_));
}

TEST_F(LibraryStop, AnExceptionThatEscapesALibraryThreadIsAStop) {
    EXPECT_EXIT(
        {
            const inference::LibraryStopGuard guard(report_and_exit);
            const inference::ModelLoadScope loading(model_);
            std::thread([] { throw std::out_of_range("vector::_M_range_check"); }).join();
        },
        ::testing::ExitedWithCode(4), R"(llama\.cpp stopped: uncaught exception: vector::_M_range_check)");
    EXPECT_FALSE(std::filesystem::exists(model_));
}

TEST_F(LibraryStop, WithoutAGuardTheLibraryAbortsAsItAlwaysDid) {
    { const inference::LibraryStopGuard guard(report_and_exit); }
    setenv("GGML_NO_BACKTRACE", "1", 1);  // the message is enough here
    EXPECT_DEATH(GGML_ABORT("still fatal"), "still fatal");
    EXPECT_TRUE(std::filesystem::exists(model_));
}

}  // namespace
}  // namespace corvalite::testing
