#pragma once
// The JSON form of the benchmark's records: members in declared order, absent values
// and non-finite numbers as null.

#include <nlohmann/json.hpp>

#include "benchmark/run_result.hpp"
#include "benchmark/stability_policy.hpp"

namespace corvalite::benchmark {

void to_json(nlohmann::ordered_json& j, const PromptRecord& r);
void to_json(nlohmann::ordered_json& j, const DecodeSample& s);
void to_json(nlohmann::ordered_json& j, const PassTiming& t);
void to_json(nlohmann::ordered_json& j, const ContextSweepLevel& l);
void to_json(nlohmann::ordered_json& j, const ContextSweepResult& r);
void to_json(nlohmann::ordered_json& j, const CanonicalRunResult& r);
void to_json(nlohmann::ordered_json& j, const StabilityEvaluation& e);

}  // namespace corvalite::benchmark
