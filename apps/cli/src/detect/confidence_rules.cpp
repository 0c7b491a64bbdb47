/*
 * Grades detection trust from the final GPU list alone: an empty list gives Low and a list where
 * no entry has positive vram_gb gives Medium, each adding its note; CPU and RAM stay High in every
 * case.
 */
#include "detect/confidence_rules.hpp"

namespace corvalite {

DetectionConfidence detection_confidence(const std::vector<GpuInfo>& gpus) {
    DetectionConfidence c;
    ConfidenceLevel level = ConfidenceLevel::High;
    if (gpus.empty()) {
        level = ConfidenceLevel::Low;
        c.notes.emplace_back(kNoGpusNote);
    } else {
        bool any_vram = false;
        for (const auto& g : gpus) any_vram = any_vram || g.vram_gb > 0;
        if (!any_vram) {
            level = ConfidenceLevel::Medium;
            c.notes.emplace_back(kVramUncertainNote);
        }
    }
    c.overall = level;
    c.gpu_confidence = level;
    c.cpu_confidence = ConfidenceLevel::High;
    c.ram_confidence = ConfidenceLevel::High;
    return c;
}

}  // namespace corvalite
