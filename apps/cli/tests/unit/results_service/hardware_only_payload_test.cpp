// The hardware-only document: the machine, no measurement.

#include <gtest/gtest.h>

#include "results_service/hardware_only_payload.hpp"
#include "results_service/json_exchange.hpp"
#include "unit/results_service/payload_fixtures.hpp"

namespace corvalite::results_service {
namespace {

using nlohmann::json;

// The expected document is a literal plus the shared hardware and system fixtures. The
// hardware-only type carries no speeds and no country.
TEST(HardwareOnlyPayload, WholeDocument) {
    json expected = json::parse(R"json({
      "benchmark": {"duration_seconds": 0, "synthetic_compute_gflops": 165200.0,
                    "synthetic_memory_bw_gbps": 1008.0, "type": "hardware-only"},
      "metadata": {"client_version": "0.1.0", "is_public": true}})json");
    expected["hardware"] = testing::desktop_hardware_json();
    expected["system"] = testing::desktop_system_json();
    // The second argument becomes metadata.is_public.
    const json document = build_hardware_only_payload(testing::desktop(), true);
    EXPECT_EQ(document, expected) << document.dump(2);
    // Sent as compact text with every object's keys in byte order.
    const std::string text = json_body_text(document);
    EXPECT_TRUE(testing::keys_sorted_at_every_level(nlohmann::ordered_json::parse(text)));
    // Pins the text form: duration_seconds is written as the integer 0, and whole-number floats
    // keep their ".0".
    EXPECT_TRUE(text.starts_with(R"({"benchmark":{"duration_seconds":0,"synthetic_compute_gflops":165200.0,)")) << text;
}

// A machine without GPU or synthetic figures still produces every key. The missing numbers are
// written as null, not left out.
TEST(HardwareOnlyPayload, AnonymousMachineWithoutGpu) {
    const json document = build_hardware_only_payload(testing::bare_machine(), false);
    EXPECT_EQ(document["benchmark"], json::parse(R"({"duration_seconds": 0, "synthetic_compute_gflops": null,
                                                      "synthetic_memory_bw_gbps": null, "type": "hardware-only"})"));
    // Unlike the estimated-fit document, this metadata has no country_code key at all.
    EXPECT_EQ(document["metadata"], json::parse(R"({"client_version": "0.1.0", "is_public": false})"));
    EXPECT_TRUE(document["hardware"]["gpu_model"].is_null());
    EXPECT_TRUE(document["system"]["driver_version"].is_null());
}

}  // namespace
}  // namespace corvalite::results_service
