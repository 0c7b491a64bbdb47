// The NVIDIA library reader against the tests' stand-in library, loaded by its path.

#include "platform/nvml_reader.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/fake_nvml_env.hpp"
#include "support/temp_dir.hpp"

namespace corvalite::platform {
namespace {

using corvalite::testing::fake_nvml_library;
using corvalite::testing::read_file;
using corvalite::testing::TempDir;

// Sets the stand-in's variables for one test and removes them after it.
class NvmlReader : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("FAKE_NVML_CALLS", calls().c_str(), 1); }
    void TearDown() override {
        ::unsetenv("FAKE_NVML_DEVICES");
        ::unsetenv("FAKE_NVML_CALLS");
    }
    static void devices(const char* table) { ::setenv("FAKE_NVML_DEVICES", table, 1); }
    std::filesystem::path calls() const { return dir_.path() / "calls.txt"; }

    TempDir dir_;
};

TEST_F(NvmlReader, ReadsNameAndMemoryAndLeavesOutUnknownAddresses) {
    devices(
        "0000:01:00.0|NVIDIA GeForce RTX 4090|25769803776;"
        "0000:02:00.0|NVIDIA A100-SXM4-80GB|;"  // memory query not supported
        "0000:03:00.0||8589934592");            // name query not supported
    const auto facts =
        query_nvml({"0000:01:00.0", "0000:02:00.0", "0000:03:00.0", "0000:0a:00.0"}, fake_nvml_library());
    ASSERT_EQ(facts.size(), 3u);
    EXPECT_EQ(facts.at("0000:01:00.0"), (NvmlDeviceFacts{"NVIDIA GeForce RTX 4090", 25769803776ull}));
    EXPECT_EQ(facts.at("0000:02:00.0"), (NvmlDeviceFacts{"NVIDIA A100-SXM4-80GB", std::nullopt}));
    EXPECT_EQ(facts.at("0000:03:00.0"), (NvmlDeviceFacts{std::nullopt, 8589934592ull}));
    EXPECT_EQ(facts.count("0000:0a:00.0"), 0u);
    // Initialised once, every address asked, shut down at the end.
    const std::string log = read_file(calls());
    EXPECT_EQ(log.rfind("load\nnvmlInit_v2\nnvmlDeviceGetHandleByPciBusId_v2 0000:01:00.0\n", 0), 0u) << log;
    EXPECT_NE(log.find("nvmlDeviceGetHandleByPciBusId_v2 0000:0a:00.0\nnvmlShutdown\n"), std::string::npos) << log;
    EXPECT_EQ(log.substr(log.size() - 13), "nvmlShutdown\n");
}

TEST_F(NvmlReader, GivesNothingWhenTheLibraryCannotHelp) {
    const std::vector<std::string> rtx = {"0000:01:00.0"};
    // No library at that name.
    EXPECT_TRUE(query_nvml(rtx, (dir_.path() / "libnvidia-ml.so.1").string()).empty());
    // A library whose driver is not loaded: initialisation fails, no shutdown follows.
    EXPECT_TRUE(query_nvml(rtx, fake_nvml_library()).empty());
    EXPECT_EQ(read_file(calls()), "load\nnvmlInit_v2\n");
    // A driver that knows no device.
    devices("");
    EXPECT_TRUE(query_nvml(rtx, fake_nvml_library()).empty());
}

TEST_F(NvmlReader, IsNotLoadedWithoutAnAddressToAsk) {
    devices("0000:01:00.0|NVIDIA GeForce RTX 4090|25769803776");
    EXPECT_TRUE(query_nvml({}, fake_nvml_library()).empty());
    EXPECT_FALSE(std::filesystem::exists(calls()));
}

}  // namespace
}  // namespace corvalite::platform
