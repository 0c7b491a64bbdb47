#pragma once
// The capability matrix of a verified submission: six kinds of use graded from the
// run's decode speed, conservatively.

#include <nlohmann/json.hpp>

#include "benchmark/run_result.hpp"

namespace corvalite::results_service {

/// {categories, confidence, notes, version}; each of coding, general_chat,
/// math_reasoning, vlm, image_generation and embeddings has a status and a confidence.
/// Only a run accelerated on the verified GPU profile can reach "Verified" or a
/// confidence above "low".
nlohmann::json capability_matrix_json(const benchmark::CanonicalRunResult& run);

}  // namespace corvalite::results_service
