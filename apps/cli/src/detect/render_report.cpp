/*
 * Renders the hardware record either as a standalone HTML page or as Markdown text. The HTML path
 * escapes each record string, builds one GPU block per adapter with gpu_block, collects the CPU
 * features as tag spans, and then gives every text to fill, which substitutes them all into the
 * page template in one pass. The Markdown path writes the same sections line by line with fmt and
 * escapes record strings through md, which keeps quote characters as they are. Both reports take
 * the memory percentage from used_percent.
 */
#include "detect/render_report.hpp"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include <fmt/format.h>

#include "common/ascii.hpp"
#include "common/join.hpp"
#include "common/number_text.hpp"
#include "common/version.hpp"
#include "detect/hardware_names.hpp"
#include "detect/html_escape.hpp"
#include "detect/html_templates.hpp"

namespace corvalite {
namespace {

using Slots = std::initializer_list<std::pair<std::string_view, std::string_view>>;

// Fills each "{name}" of the template with the value given for that name. The templates
// hold CSS braces, so fmt's own brace syntax does not fit them: a brace that opens no
// known name stays as it is, and a value is never searched for names itself.
std::string fill(std::string_view tmpl, Slots slots) {
    std::string out;
    out.reserve(tmpl.size() + 1024);
    std::size_t from = 0;
    // The scan resumes after each handled brace, so every occurrence of a slot name in the
    // template is replaced, not only the first.
    for (std::size_t open; (open = tmpl.find('{', from)) != std::string_view::npos;) {
        const std::size_t close = tmpl.find('}', open + 1);
        const std::string_view name =
            close == std::string_view::npos ? std::string_view() : tmpl.substr(open + 1, close - open - 1);
        // If two slots share a name, find_if picks the first one listed.
        const auto slot = std::find_if(slots.begin(), slots.end(), [&](const auto& s) { return s.first == name; });
        // Only the opening brace is copied before the search moves on, so an inner slot is still
        // found: in "{ a {gpus} }" the outer brace is kept, then "{gpus}" is replaced.
        if (name.empty() || slot == slots.end()) {
            out.append(tmpl, from, open + 1 - from);
            from = open + 1;
            continue;
        }
        out.append(tmpl, from, open - from);
        out += slot->second;
        // The value is appended but never rescanned, so a value containing "{hostname}" stays
        // literal.
        from = close + 1;
    }
    out.append(tmpl, from);
    return out;
}

// For example, used 6 of total 16 gives 37.5, written with no decimals. A total of zero divides by
// zero and yields a non-finite double, which is passed on to fixed_decimal.
std::string used_percent(const MemoryInfo& m) { return fixed_decimal(m.used_gb / m.total_gb * 100.0, 0); }

std::string gpu_block(const GpuInfo& g) {
    using std::to_string;
    // The name and the optional strings are escaped because they are record text; the vendor is
    // one of the fixed display names and goes in unescaped.
    const std::string e_name = html_escape(g.name);
    const std::string vram = one_decimal(g.vram_gb);
    const std::string arch = g.architecture ? html_escape(*g.architecture) : "Unknown";
    const std::string cores = g.cuda_cores ? to_string(*g.cuda_cores) : "N/A";
    const std::string cc = g.compute_capability ? html_escape(*g.compute_capability) : "N/A";
    // For example, 350 watts reads "350W"; absent figures fall back to "Unknown" or "N/A"
    // depending on the row.
    const std::string tdp = g.tdp_watts ? to_string(*g.tdp_watts) + "W" : "Unknown";
    const std::string tflops = g.estimated_tflops_fp16 ? one_decimal(*g.estimated_tflops_fp16) : "N/A";
    return fill(report_templates::kHtmlGpuBlock, {{"primary_marker", g.is_primary ? "🎯" : ""},
                                                  {"name", e_name},
                                                  {"vendor", gpu_vendor_display_name(g.vendor)},
                                                  {"vram", vram},
                                                  {"architecture", arch},
                                                  {"cuda_cores", cores},
                                                  {"compute_capability", cc},
                                                  {"tdp", tdp},
                                                  {"tflops", tflops}});
}

// Markdown has no escaping of its own for markup; references keep names inert.
std::string md(std::string_view text) { return html_escape(text, Quotes::keep); }

}  // namespace

std::string render_hardware_html(const HardwareInfo& r, std::string_view results_site) {
    std::string gpus;
    // With no adapters the paragraph stands alone, because the loop below adds nothing.
    if (r.gpus.empty()) gpus = "<p>No GPUs detected</p>";
    for (const auto& g : r.gpus) gpus += gpu_block(g);

    std::string features;
    // html_escape escapes quotes by default, so a feature name cannot break out of the
    // single-quoted class attribute.
    for (const auto& f : r.cpu.features) features += "<span class='feature-tag'>" + html_escape(f) + "</span>";

    const SystemInfo& s = r.system;
    const CpuInfo& c = r.cpu;
    const MemoryInfo& m = r.memory;
    const DetectionConfidence& conf = r.confidence;
    const std::string type = m.memory_type ? html_escape(*m.memory_type) : "Unknown";
    const std::string speed = m.speed_mhz ? fmt::format("{} MHz", *m.speed_mhz) : "Unknown";
    const std::string channels =
        m.channels ? fmt::format("{}-channel", static_cast<unsigned>(*m.channels)) : std::string("Unknown");
    // Each level's text is lower-cased for its class slot, so High selects the .confidence.high
    // rule.
    auto level = [](ConfidenceLevel l) { return std::string(confidence_level_fmt(l)); };

    return fill(report_templates::kHtmlPage, {{"timestamp", html_escape(r.timestamp)},
                                              {"hostname", html_escape(s.hostname)},
                                              {"os_name", html_escape(s.os_name)},
                                              {"os_version", html_escape(s.os_version)},
                                              {"kernel", html_escape(s.kernel_version)},
                                              {"architecture", html_escape(s.architecture)},
                                              {"user", html_escape(s.user)},
                                              {"locale", html_escape(s.locale)},
                                              {"cpu_brand", html_escape(c.brand)},
                                              {"cpu_vendor", html_escape(c.vendor_id)},
                                              {"cpu_architecture", html_escape(c.architecture)},
                                              {"physical_cores", std::to_string(c.physical_cores)},
                                              {"logical_cores", std::to_string(c.logical_cores)},
                                              {"frequency_mhz", std::to_string(c.frequency_mhz)},
                                              {"virtualization", c.virtualization ? "Yes" : "No"},
                                              {"performance_score", std::to_string(c.estimated_performance_score)},
                                              {"features", features},
                                              {"memory_total", one_decimal(m.total_gb)},
                                              {"memory_available", one_decimal(m.available_gb)},
                                              {"memory_used", one_decimal(m.used_gb)},
                                              {"memory_used_percent", used_percent(m)},
                                              {"memory_type", type},
                                              {"memory_speed", speed},
                                              {"memory_channels", channels},
                                              {"gpus", gpus},
                                              {"overall_class", ascii_lower(level(conf.overall))},
                                              {"overall", level(conf.overall)},
                                              {"gpu_class", ascii_lower(level(conf.gpu_confidence))},
                                              {"gpu", level(conf.gpu_confidence)},
                                              {"cpu_class", ascii_lower(level(conf.cpu_confidence))},
                                              {"cpu", level(conf.cpu_confidence)},
                                              {"ram_class", ascii_lower(level(conf.ram_confidence))},
                                              {"ram", level(conf.ram_confidence)},
                                              {"version", kVersion},
                                              {"results_site", html_escape(results_site)}});
}

// Builds the Markdown report by appending lines to one string; it includes fewer optional memory
// rows than the HTML page.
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
    // The features are joined first and then escaped as one string, so the ", " separator is kept.
    out += fmt::format("- **Features:** {}\n", md(join(c.features, ", ")));
    out += fmt::format("- **Virtualization:** {}\n", c.virtualization ? "Yes" : "No");
    out += fmt::format("- **Performance Score:** {}\n\n", c.estimated_performance_score);
    out += "## Memory\n\n";
    out += fmt::format("- **Total:** {} GB\n", one_decimal(m.total_gb));
    out += fmt::format("- **Available:** {} GB\n", one_decimal(m.available_gb));
    out += fmt::format("- **Used:** {} GB ({}%)\n", one_decimal(m.used_gb), used_percent(m));
    // Only the memory type is written when present; speed and channels are not in this report.
    if (m.memory_type) out += fmt::format("- **Type:** {}\n", md(*m.memory_type));
    out += "\n## GPU(s)\n\n";
    if (r.gpus.empty()) out += "No GPUs detected.\n\n";
    for (std::size_t p = 0; p < r.gpus.size(); ++p) {
        const GpuInfo& g = r.gpus[p];
        // The heading number is the adapter's position in the vector, not its index field, and a
        // non-primary adapter leaves an empty slot, giving two spaces before the name.
        out += fmt::format("### GPU {}: {} {}\n\n", p, g.is_primary ? "(Primary)" : "", md(g.name));
        out += fmt::format("- **Vendor:** {}\n", gpu_vendor_display_name(g.vendor));
        out += fmt::format("- **VRAM:** {} GB\n", one_decimal(g.vram_gb));
        if (g.architecture) out += fmt::format("- **Architecture:** {}\n", md(*g.architecture));
        if (g.cuda_cores) out += fmt::format("- **CUDA Cores:** {}\n", *g.cuda_cores);
        if (g.compute_capability) out += fmt::format("- **Compute Capability:** {}\n", md(*g.compute_capability));
        out += "\n";
    }
    out += "## Detection Confidence\n\n";
    // The levels are fixed words, so they are written without md.
    out += fmt::format("- **Overall:** {}\n", confidence_level_fmt(conf.overall));
    out += fmt::format("- **GPU:** {}\n", confidence_level_fmt(conf.gpu_confidence));
    out += fmt::format("- **CPU:** {}\n", confidence_level_fmt(conf.cpu_confidence));
    out += fmt::format("- **RAM:** {}\n\n", confidence_level_fmt(conf.ram_confidence));
    // The Notes heading appears only when there is at least one note; each note is escaped.
    if (!conf.notes.empty()) {
        out += "### Notes\n\n";
        for (const auto& note : conf.notes) out += fmt::format("- {}\n", md(note));
    }
    out += "\n---\n\n";
    // The report ends with a line feed after the italic footer.
    out += fmt::format("*Generated by Corvalite CLI v{}*\n", kVersion);
    return out;
}

}  // namespace corvalite
