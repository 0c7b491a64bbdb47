/*
 * Renders the hardware record as console text: helpers build six sections that
 * render_hardware_text joins in a fixed order (system, CPU, memory, GPUs, storage, confidence).
 * Every helper gets the same Painter, built from the color flag, so styled pieces carry escape
 * sequences only when colour is on. Most CPU, memory and GPU extras appear only when the detailed
 * flag is set. An optional field that is absent drops its row instead of printing a placeholder.
 */
#include "detect/render_text.hpp"

#include <fmt/format.h>

#include "common/join.hpp"
#include "common/number_text.hpp"
#include "console/lines.hpp"
#include "detect/hardware_names.hpp"

namespace corvalite {
namespace {

using console::label_row;
using console::styled;

// Section headers after the first: a plain line feed, then the bold underlined title.
std::string header(const console::Painter& paint, std::string_view title) {
    // The leading line feed separates this section from the one before it. The system section does
    // not use this helper, so its own title carries that line feed.
    return fmt::format("\n{}", paint(styled(std::string(title) + "\n").bold().underline()));
}

std::string storage_row(std::string_view label, std::string_view value) {
    // Drive rows are indented four spaces, deeper than the drive titles, and the label is padded
    // with Padding{18} so the values line up.
    return fmt::format("    {} {}\n", console::pad_text(label, console::Padding{18}), value);
}

// The used share of the total as a whole percent. For example, 12.0 GB used of 16.0 GB gives 75.
std::string percent_used(const MemoryInfo& m) { return fixed_decimal(m.used_gb / m.total_gb * 100.0, 0); }

// The host: name, operating system, kernel, architecture, user and locale.
std::string system_section(const SystemInfo& s, const console::Painter& paint) {
    // The first section builds its header inline because no section comes before it.
    std::string out = fmt::format("{}", paint(styled("\n🖥️  SYSTEM\n").bold().underline()));
    out += label_row("Hostname:", s.hostname);
    out += label_row("OS:", s.os_name);
    out += label_row("OS Version:", s.os_version);
    out += label_row("Kernel:", s.kernel_version);
    out += label_row("Architecture:", s.architecture);
    out += label_row("User:", s.user);
    out += label_row("Locale:", s.locale);
    return out;
}

// The processor; caches, features, virtualisation and score only in the detailed view.
std::string cpu_section(const CpuInfo& c, bool detailed, const console::Painter& paint) {
    std::string out = header(paint, "⚡ CPU");
    out += label_row("Model:", c.brand);
    out += label_row("Vendor:", c.vendor_id);
    out += label_row("Architecture:", c.architecture);
    out += label_row("Cores:", fmt::format("{} cores / {} threads", c.physical_cores, c.logical_cores));
    out += label_row("Frequency:", fmt::format("{} MHz", c.frequency_mhz));
    if (detailed) {
        // The cache row needs all three levels, so one missing level drops the whole row. L3 is
        // stored in KB and shown in MB by integer division: 36864 KB shows as 36 MB and 1536 KB as
        // 1 MB.
        if (c.cache_l1_kb && c.cache_l2_kb && c.cache_l3_kb)
            out += label_row("Cache:", fmt::format("L1: {} KB, L2: {} KB, L3: {} MB", *c.cache_l1_kb, *c.cache_l2_kb,
                                                   *c.cache_l3_kb / 1024));
        if (!c.features.empty()) out += label_row("Features:", join(c.features, ", "));
        // Only "Yes" is coloured; "No" stays plain.
        out += label_row("Virtualization:",
                         c.virtualization ? fmt::format("{}", paint(styled("Yes").yellow())) : std::string("No"));
        out += label_row("Perf Score:", std::to_string(c.estimated_performance_score));
    }
    return out;
}

// The memory sizes; type, speed and channels only in the detailed view.
std::string memory_section(const MemoryInfo& m, bool detailed, const console::Painter& paint) {
    std::string out = header(paint, "💾 MEMORY");
    out += label_row("Total:", one_decimal(m.total_gb) + " GB");
    out += label_row("Available:", one_decimal(m.available_gb) + " GB");
    out += label_row("Used:", fmt::format("{} GB ({}%)", one_decimal(m.used_gb), percent_used(m)));
    if (detailed) {
        if (m.memory_type) out += label_row("Type:", *m.memory_type);
        if (m.speed_mhz) out += label_row("Speed:", fmt::format("{} MHz", *m.speed_mhz));
        // For example, a channel count of 2 prints as "2-channel".
        if (m.channels) out += label_row("Channels:", fmt::format("{}-channel", static_cast<unsigned>(*m.channels)));
    }
    return out;
}

// One GPU under its number, the primary one marked.
std::string gpu_block(const GpuInfo& g, std::size_t number, bool detailed, const console::Painter& paint) {
    // The primary GPU gets the target emoji and a green "(Primary)". The others get three spaces
    // in place of the emoji and an empty styled piece.
    std::string out = fmt::format("\n{}GPU {}: {}\n", g.is_primary ? "🎯 " : "   ", number,
                                  paint(g.is_primary ? styled("(Primary)").green() : styled("")));
    out += label_row("Name:", g.name);
    out += label_row("Vendor:", gpu_vendor_display_name(g.vendor));
    out += label_row("VRAM:", one_decimal(g.vram_gb) + " GB VRAM");
    // CUDA cores, architecture and VRAM used show in both views whenever they are known. Driver,
    // compute, TDP, performance and features wait for the detailed view.
    if (g.cuda_cores) out += label_row("CUDA Cores:", std::to_string(*g.cuda_cores));
    if (g.architecture) out += label_row("Architecture:", *g.architecture);
    if (g.vram_used_gb) out += label_row("VRAM Used:", one_decimal(*g.vram_used_gb) + " GB used");
    if (detailed) {
        if (g.driver_version) out += label_row("Driver:", *g.driver_version);
        if (g.compute_capability) out += label_row("Compute:", *g.compute_capability);
        if (g.tdp_watts) out += label_row("TDP:", fmt::format("{}W", *g.tdp_watts));
        if (g.estimated_tflops_fp16)
            out += label_row("Performance:", one_decimal(*g.estimated_tflops_fp16) + " TFLOPS (FP16)");
        if (!g.features.empty()) out += label_row("Features:", join(g.features, ", "));
    }
    return out;
}

// Every GPU, or a warning line when none was found.
std::string gpu_section(const std::vector<GpuInfo>& gpus, bool detailed, const console::Painter& paint) {
    std::string out = header(paint, "🎮 GPU(s)");
    // With no GPUs the section header is still printed, then the yellow warning, and the function
    // returns early.
    if (gpus.empty()) return out + fmt::format("  {}\n", paint(styled("No GPUs detected").yellow()));
    // GPUs are numbered from 0, as in the table view.
    for (std::size_t p = 0; p < gpus.size(); ++p) out += gpu_block(gpus[p], p, detailed, paint);
    return out;
}

// Every drive and their total, then the note that storage does not set the speed.
std::string storage_section(const std::vector<StorageDevice>& storage, const console::Painter& paint) {
    std::string out = header(paint, "💽 STORAGE");
    if (storage.empty()) {
        out += fmt::format("  {}\n", paint(styled("No storage devices detected").yellow()));
    } else {
        // The total adds up every listed drive's capacity and is printed once, after the drives,
        // with one decimal.
        double total = 0;
        for (std::size_t d = 0; d < storage.size(); ++d) {
            const StorageDevice& disk = storage[d];
            // Drives are numbered from 0 in list order.
            out += fmt::format("\n  Drive {}: {}\n", d, disk.name);
            out += storage_row("Model:", disk.model);
            out += storage_row("Total Capacity:", one_decimal(disk.total_gb) + " GB");
            out += storage_row("Type:", storage_type_display_name(disk.storage_type));
            if (disk.interface) out += storage_row("Interface:", *disk.interface);
            total += disk.total_gb;
        }
        out += fmt::format("\n  {} Total Storage: {} GB\n", "💾", one_decimal(total));
    }
    // The dimmed note is printed whether or not any drives were found.
    out += fmt::format(
        "\n  {}\n",
        paint(
            styled("Note: Storage capacity affects model download availability, not inference performance.").dimmed()));
    return out;
}

// The confidence levels, coloured, and the notes that explain them.
std::string confidence_section(const DetectionConfidence& conf, const console::Painter& paint) {
    std::string out = header(paint, "✅ DETECTION CONFIDENCE");
    out += label_row("Overall:", fmt::format("{}", paint(confidence_label(conf.overall))));
    out += label_row("GPU:", fmt::format("{}", paint(confidence_label(conf.gpu_confidence))));
    out += label_row("CPU:", fmt::format("{}", paint(confidence_label(conf.cpu_confidence))));
    out += label_row("RAM:", fmt::format("{}", paint(confidence_label(conf.ram_confidence))));
    // The notes heading appears only when there are notes, and each note gets its own bulleted
    // line.
    if (!conf.notes.empty()) {
        out += fmt::format("\n{}\n", paint(styled("⚠️  Notes:").bold().yellow()));
        for (const auto& note : conf.notes) out += fmt::format("  • {}\n", note);
    }
    return out;
}

}  // namespace

// The display text comes from confidence_level_fmt. Low breaks out of the switch, so Low, and any
// value outside the three enumerators, ends up red after the switch.
console::Styled confidence_label(ConfidenceLevel level) {
    const std::string text(confidence_level_fmt(level));
    switch (level) {
        case ConfidenceLevel::High: return styled(text).green();
        case ConfidenceLevel::Medium: return styled(text).yellow();
        case ConfidenceLevel::Low: break;
    }
    return styled(text).red();
}

std::string render_hardware_text(const HardwareInfo& r, TextDetail detail, bool color) {
    // Any detail value other than Detailed gives the summary view.
    const bool detailed = detail == TextDetail::Detailed;
    const console::Painter paint{color};
    return system_section(r.system, paint) + cpu_section(r.cpu, detailed, paint) +
           memory_section(r.memory, detailed, paint) + gpu_section(r.gpus, detailed, paint) +
           storage_section(r.storage, paint) + confidence_section(r.confidence, paint);
}

}  // namespace corvalite
