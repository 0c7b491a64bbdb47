/*
 * Static lookup tables and matching that give a GPU name its architecture family, TFLOPS pair,
 * CUDA cores, TDP, compute capability and feature list, plus the PCI vendor mapping and the
 * software-adapter test. lookup_gpu_spec lowers the name once and scans each table top to bottom,
 * so earlier rows shadow later ones; only the feature rules test the name as written. No state is
 * kept between calls.
 */
#include "detect/gpu_tables.hpp"

#include <initializer_list>

#include "detect/text_match.hpp"

namespace corvalite {
namespace {

// One needle from any_of is enough to select the family.
struct FamilyRow {
    std::initializer_list<std::string_view> any_of;
    std::string_view family;
};

// The first hit wins: "gtx 1660" reaches Turing through "1660" before later rows are tried, and a
// name with no needle leaves architecture unset.
const FamilyRow kFamilies[] = {
    {{"5090", "5080", "5070", "5060", "5050", "blackwell"}, "Blackwell"},
    {{"4090", "4080", "4070", "4060", "4050", "ada"}, "Ada Lovelace"},
    {{"3090", "3080", "3070", "3060", "3050", "ampere"}, "Ampere"},
    {{"2080", "2070", "2060", "turing", "1660", "1650"}, "Turing"},
    {{"1080", "1070", "1060", "1050", "1030", "pascal"}, "Pascal"},
    {{"980", "970", "960", "950", "maxwell"}, "Maxwell"},
};

// One row per model; each value column is its own lookup over the rows that have a
// value in it. A row matches when every one of its needles occurs in the name.
struct FigureRow {
    // Every needle must occur, so {"4080", "super"} accepts "RTX 4080 SUPER" but not a plain "RTX
    // 4080".
    std::initializer_list<std::string_view> all_of;
    std::optional<std::pair<double, double>> tflops;
    std::optional<std::uint32_t> cuda_cores;
    std::optional<std::uint32_t> tdp_watts;
};

// Shorthand so the rows below can mark an empty column as _.
constexpr std::nullopt_t _ = std::nullopt;
using T = std::pair<double, double>;

// Worked: for "rtx 4080 super" the CUDA-core column stops at the super row (10240), but that row
// has no TFLOPS or TDP, so those fall through to the plain "4080" row (48.7/97.4, 320 W). More
// specific rows must sit above the shorter names they contain.
const FigureRow kFigures[] = {
    {{"5090"}, _, 21760, _},
    {{"5080"}, _, 10752, _},
    {{"5070 ti"}, _, 8960, _},
    {{"5070"}, _, 6144, _},
    {{"4090"}, T{82.6, 165.2}, 16384, 450},
    {{"4080", "super"}, _, 10240, _},
    {{"4080"}, T{48.7, 97.4}, 9728, 320},
    {{"4070 ti super"}, _, 8448, _},
    {{"4070 ti"}, T{40.1, 80.2}, 7680, 285},
    {{"4070 super"}, _, 7168, _},
    {{"4070"}, T{29.0, 58.0}, 5888, 200},
    {{"4060 ti"}, T{22.1, 44.2}, 4352, 160},
    {{"4060"}, T{15.1, 30.2}, 3072, 115},
    {{"4050"}, _, 2560, _},
    {{"3090 ti"}, T{40.0, 80.0}, 10752, 450},
    {{"3090"}, T{35.6, 71.2}, 10496, 350},
    {{"3080 ti"}, T{34.1, 68.2}, 10240, 350},
    {{"3080 12gb"}, _, 8960, _},
    {{"3080"}, T{29.8, 59.6}, 8704, 320},
    {{"3070 ti"}, T{21.8, 43.6}, 6144, 290},
    {{"3070"}, T{20.3, 40.6}, 5888, 220},
    {{"3060 ti"}, T{16.2, 32.4}, 4864, 200},
    {{"3060"}, T{12.7, 25.4}, 3584, 170},
    {{"3050"}, T{9.1, 18.2}, 2560, 130},
    {{"2080 ti"}, T{13.4, 26.9}, 4352, 250},
    {{"2080 super"}, T{11.2, 22.4}, 3072, 250},
    {{"2080"}, T{10.1, 20.2}, 2944, 215},
    {{"2070 super"}, T{9.1, 18.2}, 2560, 215},
    {{"2070"}, T{7.5, 15.0}, 2304, 175},
    {{"2060 super"}, T{7.2, 14.4}, 2176, 175},
    {{"2060"}, T{6.5, 13.0}, 1920, 160},
    {{"1660 ti"}, T{5.4, 5.4}, 1536, 120},
    {{"1660 super"}, T{5.0, 5.0}, 1408, 125},
    {{"1660"}, T{4.7, 4.7}, 1408, 120},
    {{"1650 super"}, _, 1280, 100},
    {{"1650"}, _, 896, 75},
    {{"1080 ti"}, T{11.3, 11.3}, 3584, 250},
    {{"1080"}, T{8.9, 8.9}, 2560, 180},
    {{"1070 ti"}, T{8.1, 8.1}, 2432, 180},
    {{"1070"}, T{6.5, 6.5}, 1920, 150},
    {{"1060 6gb"}, _, 1280, _},
    {{"1060 3gb"}, _, 1152, _},
    {{"1060"}, T{4.4, 4.4}, 1280, 120},
    {{"1050 ti"}, T{2.1, 2.1}, 768, 75},
    {{"1050"}, T{1.7, 1.7}, 640, 75},
    {{"1030"}, _, 384, 30},
    {{"980 ti"}, _, 2816, _},
    {{"980"}, _, 2048, _},
    {{"970"}, _, 1664, _},
    {{"960"}, _, 1024, _},
    {{"950"}, _, 768, _},
};

struct ComputeRow {
    std::initializer_list<std::string_view> any_of;
    std::string_view capability;
};

// Needles carry the rtx/gtx prefix, and lookup_gpu_spec reads this table only for NVIDIA adapters.
const ComputeRow kComputeCapabilities[] = {
    {{"rtx 4090", "rtx 4080", "rtx 4070", "rtx 4060"}, "8.9"},
    {{"rtx 3090", "rtx 3080", "rtx 3070", "rtx 3060", "rtx 3050"}, "8.6"},
    {{"rtx 2080", "rtx 2070", "rtx 2060", "gtx 1660", "gtx 1650"}, "7.5"},
    {{"gtx 1080", "gtx 1070", "gtx 1060", "gtx 1050"}, "6.1"},
};

// Feature names per vendor: always the base names, plus the extra names when the
// name (as written, case-sensitive) holds one of the triggers.
struct FeatureRule {
    GpuVendor vendor;
    std::initializer_list<std::string_view> always;
    std::initializer_list<std::string_view> triggers;
    std::initializer_list<std::string_view> extra;
};

// Apple and Unknown vendors have no rule and get an empty feature list; for NVIDIA, "RTX 4090"
// adds Tensor Cores and RT Cores after CUDA and cuDNN.
const FeatureRule kFeatureRules[] = {
    {GpuVendor::Nvidia, {"CUDA", "cuDNN"}, {"RTX", "GTX 16"}, {"Tensor Cores", "RT Cores"}},
    {GpuVendor::Amd, {"ROCm"}, {"RX 7000", "RX 6000"}, {"RDNA"}},
    {GpuVendor::Intel, {"oneAPI"}, {"Arc", "Xe"}, {"Xe Cores"}},
};

bool any_of(std::string_view text, std::initializer_list<std::string_view> needles) {
    for (auto n : needles)
        if (contains(text, n)) return true;
    return false;
}

bool all_of(std::string_view text, std::initializer_list<std::string_view> needles) {
    for (auto n : needles)
        if (!contains(text, n)) return false;
    return true;
}

// Returns the member's optional from the first row that has a value in that column and matches the
// name, else nullopt, so each column is settled independently of the others.
template <class Field>
auto first_figure(std::string_view lower, Field field) -> std::remove_reference_t<decltype(kFigures[0].*field)> {
    for (const auto& row : kFigures)
        if ((row.*field).has_value() && all_of(lower, row.all_of)) return row.*field;
    return std::nullopt;
}

}  // namespace

// 0x1002 and 0x1022 both map to Amd; any unlisted id gives Unknown, which later gets no compute
// capability and no features.
GpuVendor gpu_vendor_from_pci_id(std::uint32_t vendor_id) {
    switch (vendor_id) {
        case 0x10DE: return GpuVendor::Nvidia;
        case 0x1002:
        case 0x1022: return GpuVendor::Amd;
        case 0x8086: return GpuVendor::Intel;
        case 0x106B: return GpuVendor::Apple;
        default: return GpuVendor::Unknown;
    }
}

bool is_software_adapter(std::string_view name) {
    // Case-sensitive substring test on the display name, so lower-case "software" does not match.
    return contains(name, "Microsoft Basic") || contains(name, "Software");
}

GpuSpec lookup_gpu_spec(std::string_view name, GpuVendor vendor) {
    const std::string lower = lower_for_matching(name);
    GpuSpec spec;
    for (const auto& row : kFamilies) {
        if (any_of(lower, row.any_of)) {
            spec.architecture = std::string(row.family);
            break;
        }
    }
    // Figure columns are looked up for every vendor; only compute capability below is limited to
    // NVIDIA.
    spec.tflops = first_figure(lower, &FigureRow::tflops);
    spec.cuda_cores = first_figure(lower, &FigureRow::cuda_cores);
    spec.tdp_watts = first_figure(lower, &FigureRow::tdp_watts);
    if (vendor == GpuVendor::Nvidia) {
        for (const auto& row : kComputeCapabilities) {
            if (any_of(lower, row.any_of)) {
                spec.compute_capability = std::string(row.capability);
                break;
            }
        }
    }
    for (const auto& rule : kFeatureRules) {
        if (rule.vendor != vendor) continue;
        for (auto f : rule.always) spec.features.emplace_back(f);
        // Triggers are matched against the name as given, not the lowered copy, so the case of the
        // adapter name decides whether the extra names are added.
        if (any_of(name, rule.triggers))
            for (auto f : rule.extra) spec.features.emplace_back(f);
    }
    return spec;
}

}  // namespace corvalite
