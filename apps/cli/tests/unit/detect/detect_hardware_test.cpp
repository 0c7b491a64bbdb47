#include "detect/detect_hardware.hpp"

#include <gtest/gtest.h>

#include "detect/hardware_json.hpp"
#include "support/temp_dir.hpp"

namespace corvalite {
namespace {

using testing::fixture;

// The fields that come from the running process rather than the host root.
HardwareInfo masked(HardwareInfo r) {
    r.timestamp = "<timestamp>";
    r.system.user = "<user>";
    r.system.locale = "<locale>";
    return r;
}

platform::HostFacts facts_at(const std::string& host) {
    return platform::gather_host_facts(platform::host_root_at(fixture("hosts/" + host)), std::nullopt);
}

Result<HardwareInfo> detect_at(const std::string& host) { return build_hardware_info(facts_at(host)); }

TEST(DetectHardware, DesktopFixtureGivesTheExpectedRecord) {
    // The RTX 4090 as NVIDIA's library reports it; this test program has none on its path.
    auto facts = facts_at("desktop-rtx4090");
    ASSERT_EQ(facts.adapters.size(), 2u);
    facts.adapters[0].nvml = platform::NvmlDeviceFacts{"NVIDIA GeForce RTX 4090", 24ull << 30};
    const auto record = build_hardware_info(facts);
    ASSERT_TRUE(record.ok());
    EXPECT_EQ(serialize_hardware_info(masked(*record)), testing::read_file(fixture("detect/desktop-rtx4090.json")));
}

TEST(DetectHardware, NoGpuFixtureGivesTheExpectedRecord) {
    const auto record = detect_at("no-gpu");
    ASSERT_TRUE(record.ok());
    EXPECT_EQ(serialize_hardware_info(masked(*record)), testing::read_file(fixture("detect/no-gpu.json")));
}

}  // namespace
}  // namespace corvalite
