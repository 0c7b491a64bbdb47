#include "detect/render_report.hpp"

#include <initializer_list>

#include <fmt/format.h>

#include "common/ascii.hpp"
#include "common/join.hpp"
#include "common/version.hpp"
#include "detect/hardware_names.hpp"
#include "detect/html_escape.hpp"
#include "detect/html_templates.hpp"
#include "detect/number_text.hpp"

namespace corvalite {
namespace {

// Fills each "{}" of the template with the next value, in order. The templates hold
// CSS braces, so fmt's own brace syntax does not fit them.
std::string fill(std::string_view tmpl, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(tmpl.size() + 1024);
    auto value = values.begin();
    std::size_t from = 0;
    for (std::size_t at; (at = tmpl.find("{}", from)) != std::string_view::npos; from = at + 2) {
        out.append(tmpl, from, at - from);
        if (value != values.end()) out += *value++;
    }
    out.append(tmpl, from);
    return out;
}

std::string used_percent(const MemoryInfo& m) { return fixed(m.used_gb / m.total_gb * 100.0, 0); }

std::string gpu_block(const GpuInfo& g) {
    using std::to_string;
    const std::string e_name = html_escape(g.name);
    const std::string vram = fixed(g.vram_gb, 1);
    const std::string arch = g.architecture ? html_escape(*g.architecture) : "Unknown";
    const std::string cores = g.cuda_cores ? to_string(*g.cuda_cores) : "N/A";
    const std::string cc = g.compute_capability ? html_escape(*g.compute_capability) : "N/A";
    const std::string tdp = g.tdp_watts ? to_string(*g.tdp_watts) + "W" : "Unknown";
    const std::string tflops = g.estimated_tflops_fp16 ? fixed(*g.estimated_tflops_fp16, 1) : "N/A";
    return fill(report_templates::kHtmlGpuBlock, {g.is_primary ? "🎯" : "", e_name, gpu_vendor_display_name(g.vendor),
                                                  vram, arch, cores, cc, tdp, tflops});
}

// Markdown has no escaping of its own for markup; references keep names inert.
std::string md(std::string_view text) { return html_escape(text, Quotes::keep); }

}  // namespace

std::string render_hardware_html(const HardwareInfo& r, std::string_view results_site) {
    std::string gpus;
    if (r.gpus.empty()) gpus = "<p>No GPUs detected</p>";
    for (const auto& g : r.gpus) gpus += gpu_block(g);

    std::string features;
    for (const auto& f : r.cpu.features) features += "<span class='feature-tag'>" + html_escape(f) + "</span>";

    const SystemInfo& s = r.system;
    const CpuInfo& c = r.cpu;
    const MemoryInfo& m = r.memory;
    const DetectionConfidence& conf = r.confidence;
    const std::string type = m.memory_type ? html_escape(*m.memory_type) : "Unknown";
    const std::string speed = m.speed_mhz ? fmt::format("{} MHz", *m.speed_mhz) : "Unknown";
    const std::string channels =
        m.channels ? fmt::format("{}-channel", static_cast<unsigned>(*m.channels)) : std::string("Unknown");
    auto level = [](ConfidenceLevel l) { return std::string(confidence_level_fmt(l)); };

    return fill(report_templates::kHtmlPage,
                {html_escape(r.timestamp), html_escape(s.hostname), html_escape(s.os_name), html_escape(s.os_version),
                 html_escape(s.kernel_version), html_escape(s.architecture), html_escape(s.user),
                 html_escape(s.locale), html_escape(c.brand), html_escape(c.vendor_id), html_escape(c.architecture),
                 std::to_string(c.physical_cores), std::to_string(c.logical_cores), std::to_string(c.frequency_mhz),
                 c.virtualization ? "Yes" : "No", std::to_string(c.estimated_performance_score), features,
                 fixed(m.total_gb, 1), fixed(m.available_gb, 1), fixed(m.used_gb, 1), used_percent(m), type, speed,
                 channels, gpus, ascii_lower(level(conf.overall)), level(conf.overall),
                 ascii_lower(level(conf.gpu_confidence)), level(conf.gpu_confidence),
                 ascii_lower(level(conf.cpu_confidence)), level(conf.cpu_confidence),
                 ascii_lower(level(conf.ram_confidence)), level(conf.ram_confidence), html_escape(results_site)});
}

std::string render_hardware_markdown(const HardwareInfo& r) {
    const SystemInfo& s = r.system;
    const CpuInfo& c = r.cpu;
    const MemoryInfo& m = r.memory;
    const DetectionConfidence& conf = r.confidence;
    std::string out = "# Corvalite Report\n\n";
    out += fmt::format("**Generated:** {}\n\n", md(r.timestamp));
    out += "## System\n\n";
    out += fmt::format("- **Hostname:** {}\n", md(s.hostname));
    out += fmt::format("- **OS:** {} {}\n", md(s.os_name), md(s.os_version));
    out += fmt::format("- **Kernel:** {}\n", md(s.kernel_version));
    out += fmt::format("- **Architecture:** {}\n", md(s.architecture));
    out += fmt::format("- **User:** {}\n", md(s.user));
    out += fmt::format("- **Locale:** {}\n\n", md(s.locale));
    out += "## CPU\n\n";
    out += fmt::format("**{}**\n\n", md(c.brand));
    out += fmt::format("- **Vendor:** {}\n", md(c.vendor_id));
    out += fmt::format("- **Architecture:** {}\n", md(c.architecture));
    out += fmt::format("- **Cores:** {} physical / {} logical\n", c.physical_cores, c.logical_cores);
    out += fmt::format("- **Frequency:** {} MHz\n", c.frequency_mhz);
    out += fmt::format("- **Features:** {}\n", md(join(c.features, ", ")));
    out += fmt::format("- **Virtualization:** {}\n", c.virtualization ? "Yes" : "No");
    out += fmt::format("- **Performance Score:** {}\n\n", c.estimated_performance_score);
    out += "## Memory\n\n";
    out += fmt::format("- **Total:** {} GB\n", fixed(m.total_gb, 1));
    out += fmt::format("- **Available:** {} GB\n", fixed(m.available_gb, 1));
    out += fmt::format("- **Used:** {} GB ({}%)\n", fixed(m.used_gb, 1), used_percent(m));
    if (m.memory_type) out += fmt::format("- **Type:** {}\n", md(*m.memory_type));
    out += "\n## GPU(s)\n\n";
    if (r.gpus.empty()) out += "No GPUs detected.\n\n";
    for (std::size_t p = 0; p < r.gpus.size(); ++p) {
        const GpuInfo& g = r.gpus[p];
        out += fmt::format("### GPU {}: {} {}\n\n", p, g.is_primary ? "(Primary)" : "", md(g.name));
        out += fmt::format("- **Vendor:** {}\n", gpu_vendor_display_name(g.vendor));
        out += fmt::format("- **VRAM:** {} GB\n", fixed(g.vram_gb, 1));
        if (g.architecture) out += fmt::format("- **Architecture:** {}\n", md(*g.architecture));
        if (g.cuda_cores) out += fmt::format("- **CUDA Cores:** {}\n", *g.cuda_cores);
        if (g.compute_capability) out += fmt::format("- **Compute Capability:** {}\n", md(*g.compute_capability));
        out += "\n";
    }
    out += "## Detection Confidence\n\n";
    out += fmt::format("- **Overall:** {}\n", confidence_level_fmt(conf.overall));
    out += fmt::format("- **GPU:** {}\n", confidence_level_fmt(conf.gpu_confidence));
    out += fmt::format("- **CPU:** {}\n", confidence_level_fmt(conf.cpu_confidence));
    out += fmt::format("- **RAM:** {}\n\n", confidence_level_fmt(conf.ram_confidence));
    if (!conf.notes.empty()) {
        out += "### Notes\n\n";
        for (const auto& note : conf.notes) out += fmt::format("- {}\n", md(note));
    }
    out += "\n---\n\n";
    out += fmt::format("*Generated by Corvalite CLI v{}*\n", kVersion);
    return out;
}

}  // namespace corvalite
