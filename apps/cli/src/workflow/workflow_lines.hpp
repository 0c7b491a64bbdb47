#pragma once
// The console lines of the canonical benchmark before its end-of-run step: the header,
// the four step headings, hardware preflight, profile set-up, the confirmation notice,
// the verification session, the runtime's devices and the failure report. Each line's
// text lives here once; everything goes to standard output unless a function says otherwise.

#include <string>
#include <string_view>
#include <vector>

#include "benchmark/canonical_profile.hpp"
#include "console/output.hpp"
#include "detect/hardware_info.hpp"

namespace corvalite::workflow {

/// The step headings, in run order.
inline constexpr std::string_view kStepPreflight = "[STEP] Step 1/4: Hardware Preflight";
inline constexpr std::string_view kStepProfile = "[STEP] Step 2/4: Canonical Profile Setup";
inline constexpr std::string_view kStepInference = "[STEP] Step 3/4: Real Inference Execution";
inline constexpr std::string_view kStepSubmit = "[STEP] Step 4/4: Verify + Submit Results";

/// Why verified submission is off for a run.
inline constexpr std::string_view kSessionUnavailableReason =
    "verification session unavailable; canonical verified submit disabled";
inline constexpr std::string_view kSessionMissingSha256Reason = "verification session missing canonical model SHA256";

/// "[START] Starting Canonical Benchmark v1.1", the cyan rule and an empty line.
void print_workflow_header(console::Output& out);

/// A bold step heading and the dimmed rule; with `blank_line_first` an empty line comes first.
void print_step_heading(console::Output& out, std::string_view heading, bool blank_line_first);

/// The first GPU (name, video memory, CUDA cores and architecture when known), the CPU
/// and the memory, then an empty line.
void print_hardware_preflight(console::Output& out, const HardwareInfo& hardware);

/// What the profile set-up shows.
struct ProfileSetupView {
    const benchmark::CanonicalProfile& profile;
    std::string wall_time_text;
    std::string wall_time_label;
    bool strict = false;
    bool context_sweep = false;
};

/// The profile set-up lines and an empty line.
void print_profile_setup(console::Output& out, const ProfileSetupView& view);

/// True when the first GPU has less video memory than the profile needs.
bool vram_below_requirement(const HardwareInfo& hardware, const benchmark::CanonicalProfile& profile);

/// The warning that the GPU is too small and the CPU will be used.
void print_vram_warning(console::Output& out, double vram_gb, double required_vram_gb);

/// The notice before the confirmation read, ending with the Enter prompt.
void print_confirmation_notice(console::Output& out, bool strict);

/// The backup results-service address is used.
void print_backup_endpoint(console::Output& out, std::string_view backup_api_base);

/// The session could not be started; `detail` says why.
void print_session_unavailable(console::Output& out, std::string_view detail);
/// The session is ready until `expires_at`.
void print_session_ready(console::Output& out, std::string_view expires_at);
/// The service's note about the session.
void print_session_note(console::Output& out, std::string_view note);
/// The session names another prompt pack than the one this run uses.
void print_prompt_pack_mismatch(console::Output& out);
/// The session names no model digest, so verified submission is off.
void print_session_missing_sha256(console::Output& out);

/// The build's backend capability.
void print_runtime_capability(console::Output& out, std::string_view capability);
/// The accelerator devices found, or, when there are none, that the run falls back to
/// compatibility mode (a single pass when it was strict).
void print_accelerator_devices(console::Output& out, const std::vector<std::string>& names, bool strict);

/// The report of a failed canonical benchmark (standard output) with the troubleshooting page.
void print_benchmark_failed(console::Output& out, std::string_view message, std::string_view troubleshooting_url);
/// The first line of that report alone, all that is said when the inference library stopped the run.
void print_benchmark_failed_line(console::Output& out, std::string_view reason);
/// That line as text, for a fault of the library, which cannot print when it comes.
std::string benchmark_failed_line(console::Painter paint, std::string_view reason);

}  // namespace corvalite::workflow
