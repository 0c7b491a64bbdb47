#pragma once
// The console lines and errors of a canonical pass, in one place. Every "{}" that
// shows a measured figure is filled with two decimals ("NaN" when not a number).

#include <string_view>

namespace corvalite::inference::pass_messages {

inline constexpr std::string_view kErrLoadModel = "Failed to load model";

inline constexpr std::string_view kInitializing = "\n{} Initializing LLM inference...\n";
inline constexpr std::string_view kBackendCapability = "  Backend capability: {}\n";
inline constexpr std::string_view kCanonicalProfile = "  Canonical profile: {} ({})\n";
inline constexpr std::string_view kNoDevices = "  No llama.cpp backend devices detected.\n";
inline constexpr std::string_view kAvailableDevices = "  Available devices:\n";
inline constexpr std::string_view kDeviceLine = "    [{}] {} ({}, {} MB free)\n";
inline constexpr std::string_view kLoadingModel = "\n{} Loading model...\n";
inline constexpr std::string_view kModelLoaded = "{} Model loaded in {}s\n";

inline constexpr std::string_view kExecutionProfile = "\n{} EXECUTION PROFILE\n";
inline constexpr std::string_view kProfileName = "  execution_profile: {}\n";
inline constexpr std::string_view kProfileGpuDetected = "  gpu_physical_detected: {}\n";
inline constexpr std::string_view kProfileGpuActive = "  gpu_acceleration_active: {}\n";
inline constexpr std::string_view kProfileEligible = "  leaderboard_eligible: {}\n";
inline constexpr std::string_view kProfileReason = "  reason_code: {}\n";
inline constexpr std::string_view kGpuNotActive =
    "  {} GPU detected, but acceleration is not active. Running real compatibility mode (no leaderboard).\n";

inline constexpr std::string_view kWarmupStart = "\n{} Warmup (non-scored): {} passes for clock stabilization...\n";
inline constexpr std::string_view kWarmupPass = "  {} Warmup pass {}/{}...\n";
inline constexpr std::string_view kWarmupThermal =
    "{} Warmup complete. Running thermal stabilization pass (non-scored)...\n";
inline constexpr std::string_view kWarmupDone = "{} Warmup complete\n";
inline constexpr std::string_view kWarmupSkipped =
    "\n{} Warmup skipped in compatibility mode to avoid long CPU-only startup.\n";
inline constexpr std::string_view kCompatProfile =
    "  {} Compatibility profile: reduced prefill target ({}-{} tokens) and single prefill probe per prompt.\n";

inline constexpr std::string_view kScoredPrompts = "\n{} Running canonical scored prompts...\n";
inline constexpr std::string_view kPromptHeader = "\n{} Prompt {}/{}: \"{}\"\n";
inline constexpr std::string_view kPrefillProbe = "  {} Prefill probe {}/{}...\n";
inline constexpr std::string_view kPromptPrefill =
    "  Prompt tokens: {} | Prefill: {} ms ({} tok/s, median of {} real probes)\n";
inline constexpr std::string_view kPromptDecode = "  Decode: {} tokens in {}s ({} tok/s) | TTFT: {} ms\n";

inline constexpr std::string_view kSweepStart = "\n{} Running real context sweep (compatibility evidence)...\n";
inline constexpr std::string_view kSweepVerified =
    "{} Context sweep complete: max verified {} tokens, recommended {} tokens\n";
inline constexpr std::string_view kSweepNoLevel = "{} Context sweep complete: no stable verified context level found\n";

inline constexpr std::string_view kResults = "\n{} Canonical v1.1 Results:\n";
inline constexpr std::string_view kResultDecode = "  Score (decode median): {} tok/s\n";
inline constexpr std::string_view kResultPrefill = "  Prefill score: {} tok/s\n";
inline constexpr std::string_view kResultTtft = "  TTFT p50: {} ms\n";
inline constexpr std::string_view kResultRanges = "  Stability range: decode {}% | prefill {}% | ttft {}%\n";
inline constexpr std::string_view kResultTokens = "  Total decode tokens: {}\n";
inline constexpr std::string_view kResultTime = "  Total time: {}s\n";

}  // namespace corvalite::inference::pass_messages
