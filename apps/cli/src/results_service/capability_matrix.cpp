/*
 * Grades each kind of use from a single number, the run's decode speed, against fixed per-category
 * thresholds. One of two ladders is chosen by whether the run is GPU-accelerated on the verified
 * profile. The overall confidence comes from run stability, strict mode and that same regime. For
 * example, coding at 120 tok/s is "Likely"/"medium" when verified but "Likely"/"low" outside it,
 * while vlm outside it is "Not Evaluated".
 */
#include "results_service/capability_matrix.hpp"

#include <string_view>

#include "benchmark/execution_profile.hpp"

namespace corvalite::results_service {
namespace {

constexpr std::string_view kMatrixVersion = "v1.4";
constexpr std::string_view kMatrixNotes =
    "Capability matrix is conservative and derived from canonical decode throughput plus execution profile.";
constexpr std::string_view kNotEvaluated = "Not Evaluated";

// Decode speeds (tokens/s) for "Verified", "Likely" and "Experimental"; outside the
// verified regime the two lower ones decide between "Likely" and "Experimental".
struct GradedCategory {
    std::string_view name;
    double verified, likely, experimental;
    bool graded_outside_verified;
};

// Each row's thresholds descend from verified to likely to experimental, which lets the grading
// ladders test them top-down. image_generation has no row and is graded separately.
constexpr GradedCategory kGraded[] = {
    {"coding", 140, 100, 70, true}, {"general_chat", 100, 70, 45, true}, {"math_reasoning", 160, 120, 80, true},
    {"vlm", 130, 95, 70, false},    {"embeddings", 100, 70, 45, true},
};

nlohmann::json grade(std::string_view status, std::string_view confidence) {
    return {{"confidence", confidence}, {"status", status}};
}

// Comparisons with a NaN speed are false, so NaN falls through to "Not Recommended".
nlohmann::json verified_grade(const GradedCategory& c, double x) {
    if (x >= c.verified) return grade("Verified", "high");
    if (x >= c.likely) return grade("Likely", "medium");
    if (x >= c.experimental) return grade("Experimental", "low");
    return grade("Not Recommended", "low");
}

nlohmann::json unverified_grade(const GradedCategory& c, double x) {
    if (!c.graded_outside_verified) return grade(kNotEvaluated, "low");
    // Outside the verified regime a category never reaches "Verified", and its confidence is "low"
    // whatever the speed: coding at 150 tok/s gives "Likely"/"low".
    if (x >= c.likely) return grade("Likely", "low");
    if (x >= c.experimental) return grade("Experimental", "low");
    return grade("Not Recommended", "low");
}

std::string_view matrix_confidence(const benchmark::CanonicalRunResult& run, bool verified) {
    const bool stable = run.run_quality_status == benchmark::RunQuality::Stable;
    // "high" needs all three conditions; a stable run that is not strict or not verified gets
    // "medium", and any unstable run gets "low".
    if (stable && run.strict_mode && verified) return "high";
    if (stable) return "medium";
    return "low";
}

bool verified_regime(const benchmark::CanonicalRunResult& run) {
    return run.execution_profile == benchmark::ExecutionProfileKind::VerifiedGpu && run.gpu_acceleration_active;
}

}  // namespace

nlohmann::json capability_matrix_json(const benchmark::CanonicalRunResult& run) {
    const bool verified = verified_regime(run);
    const double x = run.score_decode_tok_s;
    nlohmann::json categories = nlohmann::json::object();
    for (const GradedCategory& c : kGraded)
        categories[std::string(c.name)] = verified ? verified_grade(c, x) : unverified_grade(c, x);
    // image_generation is not measured by decode speed, so it is always "Not Evaluated" in both
    // regimes.
    categories["image_generation"] = grade(kNotEvaluated, "low");
    return {{"categories", categories},
            {"confidence", matrix_confidence(run, verified)},
            {"notes", kMatrixNotes},
            {"version", kMatrixVersion}};
}

}  // namespace corvalite::results_service
