#pragma once
// Processor rules: instruction-set features, estimated caches, virtualization and the score.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvalite {

/// The feature names, in their fixed order, for the kernel's cpuinfo flags
/// (sse sse2 pni ssse3 sse4_1 sse4_2 avx fma avx2 avx512f/dq/cd/bw/vl bmi1 bmi2).
std::vector<std::string> cpu_features_from_flags(const std::vector<std::string>& flags);

/// L1, L2 and L3 sizes in KB estimated from the brand; all absent for unknown makers.
struct CacheEstimate {
    std::optional<std::uint64_t> l1_kb;
    std::optional<std::uint64_t> l2_kb;
    std::optional<std::uint64_t> l3_kb;
    friend bool operator==(const CacheEstimate&, const CacheEstimate&) = default;
};
CacheEstimate estimate_caches(std::string_view brand);

/// True under a hypervisor: the cpuinfo "hypervisor" flag, else a virtual-machine word in the brand.
bool is_virtualized(const std::vector<std::string>& flags, std::string_view brand);

/// physical cores × GHz × 100 × a factor for AVX-512F, AVX2, AVX and top-tier brands.
std::uint32_t performance_score(std::uint64_t physical_cores, std::uint64_t frequency_mhz,
                                const std::vector<std::string>& features, std::string_view brand);

/// The "cpu MHz" text in whole MHz, the fraction dropped; 0 when absent or unreadable.
std::uint64_t truncated_mhz(const std::optional<std::string>& mhz);

}  // namespace corvalite
