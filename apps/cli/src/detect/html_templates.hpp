#pragma once
// The HTML report's fixed text, with named "{placeholder}" slots.

namespace corvalite::report_templates {

/// The whole page: {timestamp}, the system rows, the CPU with its {features}, the
/// memory, the {gpus} part, each confidence's class and text, the {version} and the
/// {results_site} of the footer.
extern const char* const kHtmlPage;
/// One GPU block: {primary_marker}, {name}, {vendor}, {vram}, {architecture},
/// {cuda_cores}, {compute_capability}, {tdp}, {tflops}.
extern const char* const kHtmlGpuBlock;

}  // namespace corvalite::report_templates
