#pragma once
// The records of the instant fit estimate: one verdict per catalogue model and the
// summary of the listed models that an estimated-fit submission carries.

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace corvalite {

/// Whether a model is expected to run on this machine, best first.
enum class FitStatus { Likely, Experimental, NotRecommended };

/// The status's text, as records and the console show it: "Likely", "Experimental" or
/// "Not Recommended".
constexpr std::string_view fit_status_text(FitStatus status) {
    constexpr std::string_view kTexts[] = {"Likely", "Experimental", "Not Recommended"};
    static_assert(std::size(kTexts) == static_cast<std::size_t>(FitStatus::NotRecommended) + 1);
    return kTexts[static_cast<std::size_t>(status)];
}

/// How far an estimate can be trusted.
enum class FitConfidence { Medium, Low };

/// The confidence's text: "medium" or "low".
constexpr std::string_view fit_confidence_text(FitConfidence confidence) {
    constexpr std::string_view kTexts[] = {"medium", "low"};
    static_assert(std::size(kTexts) == static_cast<std::size_t>(FitConfidence::Low) + 1);
    return kTexts[static_cast<std::size_t>(confidence)];
}

/// The verdict for one catalogue model; fields in the order of its record.
struct ModelFit {
    std::string capability;  // the capability name the model was listed under
    std::string model_id;
    std::string display_name;
    std::string quant;  // "Q4_K_M" when the catalogue names none
    double min_vram_gb = 0;
    double min_ram_gb = 0;
    double estimated_decode_tok_s = 0;  // tokens per second, at least 4
    FitStatus status = FitStatus::NotRecommended;
    FitConfidence confidence = FitConfidence::Low;
    std::string why;  // one sentence explaining the status
    friend bool operator==(const ModelFit&, const ModelFit&) = default;
};

/// The summary of one fit run that an estimated-fit submission sends.
struct QuickFitSummary {
    std::string version = "v1";
    std::string capability;  // as given on the command line, such as "all"
    std::vector<ModelFit> top_models;
    std::string bottleneck;
    FitConfidence confidence = FitConfidence::Low;
    std::string catalog_version;
    friend bool operator==(const QuickFitSummary&, const QuickFitSummary&) = default;
};

/// One object per verdict in list order, keys sorted by byte, a float that is not
/// finite as null.
nlohmann::json model_fits_to_json(const std::vector<ModelFit>& fits);

}  // namespace corvalite
