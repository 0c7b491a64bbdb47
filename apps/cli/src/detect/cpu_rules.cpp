/*
 * Pure rules that turn one processor's cpuinfo flags, brand text and MHz text into record values;
 * nothing here reads the host. Brand checks lower the text with lower_for_matching and test
 * substrings, so the order of the checks decides overlapping matches, while flag checks compare
 * whole entries exactly.
 */
#include "detect/cpu_rules.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "detect/text_match.hpp"

namespace corvalite {
namespace {

struct FeatureFlag {
    std::string_view flag;  // as the kernel spells it
    std::string_view name;
};

// Row order here is the order of the output list, and the flag column must match the kernel's
// spelling exactly because has() compares whole strings.
const FeatureFlag kFeatureFlags[] = {
    {"sse", "SSE"},
    {"sse2", "SSE2"},
    {"pni", "SSE3"},
    {"ssse3", "SSSE3"},
    {"sse4_1", "SSE4.1"},
    {"sse4_2", "SSE4.2"},
    {"avx", "AVX"},
    {"fma", "FMA"},
    {"avx2", "AVX2"},
    {"avx512f", "AVX-512F"},
    {"avx512dq", "AVX-512DQ"},
    {"avx512cd", "AVX-512CD"},
    {"avx512bw", "AVX-512BW"},
    {"avx512vl", "AVX-512VL"},
    {"bmi1", "BMI1"},
    {"bmi2", "BMI2"},
};

bool has(const std::vector<std::string>& list, std::string_view item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

std::vector<std::string> cpu_features_from_flags(const std::vector<std::string>& flags) {
    std::vector<std::string> features;
    for (const auto& f : kFeatureFlags)
        if (has(flags, f.flag)) features.emplace_back(f.name);
    return features;
}

CacheEstimate estimate_caches(std::string_view brand) {
    const std::string b = lower_for_matching(brand);
    auto kb = [](std::uint64_t l1, std::uint64_t l2, std::uint64_t l3) { return CacheEstimate{l1, l2, l3}; };
    if (contains(b, "intel")) {
        // The i9/i7 test runs before i5; an Intel brand with none of these falls to the
        // 32/256/6144 default.
        if (contains(b, "i9") || contains(b, "i7")) return kb(64, 512, 16384);
        if (contains(b, "i5")) return kb(64, 512, 12288);
        return kb(32, 256, 6144);
    }
    if (contains(b, "amd")) {
        if (contains(b, "ryzen 9") || contains(b, "ryzen 7")) return kb(64, 512, 32768);
        if (contains(b, "ryzen 5")) return kb(64, 512, 16384);
        return kb(32, 256, 8192);
    }
    if (contains(b, "apple")) return kb(128, 4096, 32768);
    // A brand naming no known maker yields all three sizes absent.
    return {};
}

bool is_virtualized(const std::vector<std::string>& flags, std::string_view brand) {
    if (has(flags, "hypervisor")) return true;
    const std::string b = lower_for_matching(brand);
    return contains(b, "qemu") || contains(b, "kvm") || contains(b, "vmware") || contains(b, "virtual");
}

std::uint32_t performance_score(std::uint64_t physical_cores, std::uint64_t frequency_mhz,
                                const std::vector<std::string>& features, std::string_view brand) {
    // Worked: 8 physical cores at 3600 MHz with AVX and AVX2 but no AVX-512F give factor 1.3, so 8
    // × 3.6 × 100 × 1.3 = 3744.
    double factor = has(features, "AVX-512F") ? 1.3 : 1.0;
    if (has(features, "AVX2")) factor += 0.2;
    if (has(features, "AVX")) factor += 0.1;
    const std::string b = lower_for_matching(brand);
    if (contains(b, "i9") || contains(b, "ryzen 9")) factor += 0.2;
    const double score =
        static_cast<double>(physical_cores) * (static_cast<double>(frequency_mhz) / 1000.0) * 100.0 * factor;
    // Catches zero cores or zero MHz and NaN; the next line clamps to the uint32 range before the
    // cast.
    if (!(score > 0)) return 0;
    if (score >= 4294967295.0) return 4294967295u;
    return static_cast<std::uint32_t>(score);
}

std::uint64_t truncated_mhz(const std::optional<std::string>& mhz) {
    if (!mhz || mhz->empty()) return 0;
    char* end = nullptr;
    const double v = std::strtod(mhz->c_str(), &end);
    // strtod reads only the leading number, so "3600.123" gives 3600; text with no number,
    // infinities and non-positive values give 0.
    if (end == mhz->c_str() || !std::isfinite(v) || v <= 0) return 0;
    if (v >= 18446744073709551615.0) return UINT64_MAX;
    return static_cast<std::uint64_t>(v);
}

}  // namespace corvalite
