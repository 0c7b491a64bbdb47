#include "benchmark/inference/devices.hpp"

#include <algorithm>

#include <gtest/gtest.h>

namespace corvalite::inference {
namespace {

// The library is linked into the program, so its CPU backend is always there.
TEST(InferenceDevices, ListsTheCpuDevice) {
    const std::vector<InferenceDevice> devices = list_inference_devices();
    ASSERT_FALSE(devices.empty());
    for (std::size_t i = 0; i < devices.size(); ++i) {
        EXPECT_EQ(devices[i].index, i);
        EXPECT_FALSE(devices[i].name.empty());
        EXPECT_FALSE(devices[i].backend_name.empty());
    }
    const auto cpu = std::find_if(devices.begin(), devices.end(),
                                  [](const InferenceDevice& d) { return d.type == DeviceType::Cpu; });
    ASSERT_NE(cpu, devices.end());
    EXPECT_EQ(cpu->backend_name, "CPU");
    EXPECT_GT(cpu->total_bytes, 0u);
}

}  // namespace
}  // namespace corvalite::inference
