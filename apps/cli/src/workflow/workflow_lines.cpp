/*
 * Prints the console text that the canonical benchmark shows before its end-of-run step, plus the
 * failure report, by writing fixed blocks through a console::Output. Each function takes the
 * Output and only the values it shows, and keeps no state between calls. The order in which the
 * caller invokes them is the order of the lines on screen. Status tags and bold, dimmed or cyan
 * text come from the console helpers. benchmark_failed_line is the one function that returns its
 * text instead of writing it. print_benchmark_failed_line and print_benchmark_failed build on it,
 * so all three share one wording.
 */
#include "workflow/workflow_lines.hpp"

#include "benchmark/pass_loop.hpp"
#include "common/number_text.hpp"
#include "console/lines.hpp"
#include "console/tags.hpp"

namespace corvalite::workflow {
namespace {

using console::Output;
using console::styled;
using console::tag_info;
using console::tag_info_blue;
using console::tag_info_dimmed;
using console::tag_ok;
using console::tag_warn;

}  // namespace

// The "v1.1" is part of the literal. It does not follow benchmark::kMethodologyVersion, which
// print_profile_setup shows on its Profile line.
void print_workflow_header(Output& out) {
    out.outf("{}\n", styled("[START] Starting Canonical Benchmark v1.1").bold());
    out.outf("{}\n", console::cyan_rule());
    out.out("\n");
}

// The optional empty line goes out as a prefix in the same write as the heading. The rule always
// follows directly under the heading.
void print_step_heading(Output& out, std::string_view heading, bool blank_line_first) {
    out.outf("{}{}\n", blank_line_first ? "\n" : "", styled(std::string(heading)).bold());
    out.outf("{}\n", console::dimmed_rule());
}

// Only the first detected GPU is described, even when there are several. With no GPU the block
// starts at the CPU line. CUDA cores and architecture are optional, and each line is skipped when
// its value is absent.
void print_hardware_preflight(Output& out, const HardwareInfo& hardware) {
    if (!hardware.gpus.empty()) {
        const GpuInfo& gpu = hardware.gpus.front();
        out.outf("  {} GPU: {} ({} GB VRAM)\n", tag_ok(), gpu.name, one_decimal(gpu.vram_gb));
        if (gpu.cuda_cores) out.outf("  {} CUDA Cores: {}\n", tag_ok(), *gpu.cuda_cores);
        if (gpu.architecture) out.outf("  {} Architecture: {}\n", tag_ok(), *gpu.architecture);
    }
    out.outf("  {} CPU: {} ({} cores)\n", tag_ok(), hardware.cpu.brand, hardware.cpu.physical_cores);
    out.outf("  {} RAM: {} GB\n", tag_ok(), one_decimal(hardware.memory.total_gb));
    out.out("\n");
}

// v.profile is a reference, so the view must not outlive the profile it points at. The strict line
// takes its pass count from benchmark::kStrictPassCount, so the number shown always matches the
// pass loop's constant.
void print_profile_setup(Output& out, const ProfileSetupView& v) {
    out.outf("  {} Model: {}\n", tag_info_dimmed(), v.profile.display_name);
    out.outf("  {} Download: ~{} MB\n", tag_info_dimmed(), v.profile.download_size_mb);
    out.outf("  {} Estimated total wall time: {} ({})\n", tag_info_dimmed(), v.wall_time_text, v.wall_time_label);
    out.outf("  {} Real inference only (no synthetic metrics)\n", tag_info_dimmed());
    if (v.strict) {
        out.outf("  {} Strict mode: enabled (default; {} canonical passes, representative pass selected)\n",
                 tag_info_dimmed(), benchmark::kStrictPassCount);
    } else {
        out.outf("  {} Strict mode: disabled (--fast single-pass mode)\n", tag_info_dimmed());
    }
    if (v.context_sweep) {
        out.outf("  {} Context sweep: enabled (adds compatibility evidence runtime)\n", tag_info_dimmed());
    } else {
        out.outf("  {} Context sweep: disabled (use --context-sweep to enable)\n", tag_info_dimmed());
    }
    out.outf("  {} Profile: {} ({})\n", tag_info_dimmed(), benchmark::kBenchmarkProfileId,
             benchmark::kMethodologyVersion);
    out.out("\n");
}

// This is false when no GPU is detected, so a CPU-only machine never gets the VRAM warning. Only
// the first GPU is compared, and the comparison is strict. Example: 8.0 GB required against 6.0 GB
// of VRAM gives true, while 8.0 against 8.0 gives false.
bool vram_below_requirement(const HardwareInfo& hardware, const benchmark::CanonicalProfile& profile) {
    return !hardware.gpus.empty() && profile.required_vram_gb > hardware.gpus.front().vram_gb;
}

// It takes the two amounts as plain numbers, so the caller chooses which GPU and profile values
// appear. Both are shown through one_decimal, as in the preflight block.
void print_vram_warning(Output& out, double vram_gb, double required_vram_gb) {
    out.outf("  {} Warning: GPU has {} GB VRAM, model requires {} GB\n", tag_warn(), one_decimal(vram_gb),
             one_decimal(required_vram_gb));
    out.outf("  {} Will use CPU inference (slower)\n", tag_info_blue());
}

void print_confirmation_notice(Output& out, bool strict) {
    // The ~670 MB figure is fixed text here. It is not read from profile.download_size_mb, which
    // print_profile_setup shows.
    out.out("\n  This run downloads ~670 MB on first execution and measures real inference.\n");
    out.out("  No synthetic fallback is used in canonical mode.\n");
    if (strict) {
        out.outf("  Strict mode will execute {} full canonical passes before submission.\n",
                 benchmark::kStrictPassCount);
    } else {
        out.out("  Fast mode executes a single pass and may be marked non-competitive.\n");
    }
    out.outf("  {}\n", styled("Press Enter to continue or Ctrl+C to cancel...").dimmed());
}

void print_backup_endpoint(Output& out, std::string_view backup_api_base) {
    out.outf("  {} Using the backup API endpoint because the primary endpoint was unavailable: {}\n", tag_info_blue(),
             backup_api_base);
}

void print_session_unavailable(Output& out, std::string_view detail) {
    out.outf("  {} Verification session unavailable. Benchmark will continue, but verified submit is disabled.\n",
             tag_warn());
    out.outf("  {} Verification detail: {}\n", tag_info_blue(), detail);
}

void print_session_ready(Output& out, std::string_view expires_at) {
    out.outf("  {} Verification session ready (expires: {})\n", tag_ok(), expires_at);
}

void print_session_note(Output& out, std::string_view note) {
    out.outf("  {} Verification note: {}\n", tag_info_blue(), note);
}

void print_prompt_pack_mismatch(Output& out) {
    out.outf("  {} Prompt-pack hash mismatch against canonical profile response.\n", tag_warn());
}

void print_session_missing_sha256(Output& out) {
    out.outf(
        "  {} Verification session is missing the canonical model SHA256. Verified submit is disabled for "
        "this run.\n",
        tag_warn());
}

void print_runtime_capability(Output& out, std::string_view capability) {
    out.outf("  {} Runtime capability: {}\n", tag_info(), capability);
}

// With an empty list, one line says either that a strict run is dropping to single-pass
// compatibility mode or that a non-strict run simply runs in compatibility mode. The function then
// returns before the device heading. Otherwise devices are numbered from zero in list order; for
// example {"A", "B"} prints "[0] A" and "[1] B" under the heading.
void print_accelerator_devices(Output& out, const std::vector<std::string>& names, bool strict) {
    if (names.empty()) {
        if (strict) {
            out.outf(
                "  {} Accelerated runtime unavailable. Switching to compatibility single-pass mode (--fast "
                "equivalent).\n",
                tag_warn());
        } else {
            out.outf("  {} Accelerated runtime unavailable. Running compatibility mode (no leaderboard).\n",
                     tag_info());
        }
        return;
    }
    out.outf("  {} Detected accelerator devices:\n", tag_info());
    for (std::size_t i = 0; i < names.size(); ++i) out.outf("    [{}] {}\n", i, names[i]);
}

// Builds the line without writing it, so the text exists even where no Output is at hand. Only the
// error tag goes through paint; the reason stays plain. The leading newline separates the report
// from whatever was printed before it.
std::string benchmark_failed_line(console::Painter paint, std::string_view reason) {
    return fmt::format("\n  {} Canonical benchmark failed: {}\n", paint(console::tag_err()), reason);
}

// Passes the Output's own painter, so the printed line and the returned text get the same
// colouring choice.
void print_benchmark_failed_line(Output& out, std::string_view reason) {
    out.out(benchmark_failed_line(out.painter(), reason));
}

// The message line always comes first, then the fixed statement that no fallback ran, then the
// troubleshooting address in cyan and underlined.
void print_benchmark_failed(Output& out, std::string_view message, std::string_view troubleshooting_url) {
    print_benchmark_failed_line(out, message);
    out.outf("  {} No synthetic or fake fallback was executed.\n", console::tag_err());
    out.outf("  Troubleshooting: {}\n", styled(std::string(troubleshooting_url)).cyan().underline());
}

}  // namespace corvalite::workflow
