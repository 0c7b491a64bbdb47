// HTML and Markdown reports: the cases the fixture hosts do not show.

#include "detect/render_report.hpp"

#include <gtest/gtest.h>

#include "detect/html_escape.hpp"

namespace corvalite {
namespace {

HardwareInfo bare_record() {
    HardwareInfo r;
    r.timestamp = std::string("2026-01-01T00:00:00+00:00");
    r.memory.total_gb = 8.0;
    r.memory.used_gb = 2.0;
    r.confidence.overall = ConfidenceLevel::Medium;
    r.confidence.gpu_confidence = ConfidenceLevel::Medium;
    r.confidence.notes = {"GPU VRAM detection may be inaccurate"};
    return r;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(HtmlReport, EmptyListsFallbacksAndConfidenceClasses) {
    HardwareInfo r = bare_record();
    const std::string html = render_hardware_html(r, "https://site.example");
    EXPECT_TRUE(has(html, "<h2>🎮 GPU(s)</h2>\n            <p>No GPUs detected</p>\n"));
    EXPECT_TRUE(has(html, "<div class=\"features\">\n                    \n                </div>"));
    EXPECT_TRUE(has(html, "<span class=\"confidence medium\">Medium</span>"));
    EXPECT_TRUE(has(html, "<tr><td>Type</td><td>Unknown</td></tr>"));
    EXPECT_TRUE(has(html, "<tr><td>Used</td><td>2.0 GB (25%)</td></tr>"));
    EXPECT_TRUE(has(html, "<p>https://site.example</p>"));
    EXPECT_FALSE(has(html, "GPU VRAM detection"));  // notes stay out of the page

    GpuInfo g;
    g.name = "Plain Adapter";
    r.gpus = {g};
    const std::string one = render_hardware_html(r, "x");
    EXPECT_TRUE(has(one, "<h3> Plain Adapter</h3>"));
    for (const char* row : {"<tr><td>Architecture</td><td>Unknown</td></tr>", "<tr><td>CUDA Cores</td><td>N/A</td></tr>",
                            "<tr><td>Compute Capability</td><td>N/A</td></tr>", "<tr><td>TDP</td><td>Unknown</td></tr>",
                            "<tr><td>Est. TFLOPS (FP16)</td><td>N/A</td></tr>"})
        EXPECT_TRUE(has(one, row)) << row;
}

TEST(HtmlReport, EveryRecordTextIsEscapedIncludingFeatureTagsAndGpuFields) {
    HardwareInfo r = bare_record();
    r.cpu.features = {"<b>"};
    GpuInfo g;
    g.name = "<n>";
    g.architecture = "<a>";
    g.compute_capability = "<c>";
    r.gpus = {g};
    r.system.locale = "'\"";
    const std::string html = render_hardware_html(r, "<site>");
    EXPECT_TRUE(has(html, "<span class='feature-tag'>&lt;b&gt;</span>"));
    EXPECT_TRUE(has(html, "<h3> &lt;n&gt;</h3>"));
    EXPECT_TRUE(has(html, "<td>&lt;a&gt;</td>"));
    EXPECT_TRUE(has(html, "<td>&lt;c&gt;</td>"));
    EXPECT_TRUE(has(html, "<td>&#39;&quot;</td>"));
    EXPECT_TRUE(has(html, "<p>&lt;site&gt;</p>"));
    EXPECT_EQ(html_escape("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&#39;f");
    EXPECT_EQ(html_escape("a&b<c>d\"e'f", Quotes::keep), "a&amp;b&lt;c&gt;d\"e'f");
}

TEST(MarkdownReport, EmptyListsNotesAndLeftOutLines) {
    HardwareInfo r = bare_record();
    const std::string md = render_hardware_markdown(r);
    EXPECT_TRUE(has(md, "- **Features:** \n"));
    EXPECT_TRUE(has(md, "## GPU(s)\n\nNo GPUs detected.\n\n## Detection Confidence"));
    EXPECT_TRUE(has(md, "- **RAM:** High\n\n### Notes\n\n- GPU VRAM detection may be inaccurate\n\n---\n\n"));
    EXPECT_FALSE(has(md, "- **Type:**"));  // memory_type absent

    GpuInfo first, second;
    first.name = std::string("A");
    first.is_primary = true;
    second.name = std::string("B");
    r.gpus = {first, second};
    const std::string two = render_hardware_markdown(r);
    EXPECT_TRUE(has(two, "### GPU 0: (Primary) A\n\n- **Vendor:** Unknown\n- **VRAM:** 0.0 GB\n\n"));
    EXPECT_TRUE(has(two, "### GPU 1:  B\n\n"));
}

}  // namespace
}  // namespace corvalite
