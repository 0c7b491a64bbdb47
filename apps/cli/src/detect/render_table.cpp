/*
 * Builds the compact two-column table as one string: a bold header passed through the console
 * styler, a box-drawing rule, fixed CPU and memory rows, then one row per GPU.
 */
#include "detect/render_table.hpp"

#include <fmt/format.h>

#include "common/number_text.hpp"
#include "console/style.hpp"

namespace corvalite {

std::string render_hardware_table(const HardwareInfo& r, bool color) {
    std::string out = console::render(console::styled("\nComponent          | Value\n").bold(), color);
    // The header puts its bar after 19 characters, so the rule is 19 segments, a cross under that
    // bar, then 38 more; each segment is a whole multi-byte UTF-8 character.
    for (int i = 0; i < 19; ++i) out += "─";
    out += "┼";
    for (int i = 0; i < 38; ++i) out += "─";
    out += "\n";
    out += fmt::format("CPU                | {}\n", r.cpu.brand);
    out += fmt::format("Cores/Threads      | {}/{}\n", r.cpu.physical_cores, r.cpu.logical_cores);
    out += fmt::format("Frequency          | {} MHz\n", r.cpu.frequency_mhz);
    out += fmt::format("Memory             | {} GB\n", one_decimal(r.memory.total_gb));
    // GPU rows are numbered from 0 in list order, and an empty GPU list adds no rows.
    for (std::size_t i = 0; i < r.gpus.size(); ++i)
        out +=
            fmt::format("GPU {}              | {} [{} GB VRAM]\n", i, r.gpus[i].name, one_decimal(r.gpus[i].vram_gb));
    return out;
}

}  // namespace corvalite
