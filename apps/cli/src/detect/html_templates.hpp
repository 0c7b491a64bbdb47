#pragma once
// The HTML report's fixed text, with "{}" placeholders filled in document order.

namespace corvalite::report_templates {

/// The whole page: timestamp, system rows, CPU, features, memory, GPU part,
/// confidence classes and texts, footer address.
extern const char* const kHtmlPage;
/// One GPU block: marker, name, vendor, VRAM, architecture, CUDA cores, compute
/// capability, TDP, TFLOPS.
extern const char* const kHtmlGpuBlock;

}  // namespace corvalite::report_templates
