#pragma once
// How far the GPU side of the record can be trusted.

#include <vector>

#include "detect/hardware_info.hpp"

namespace corvalite {

inline constexpr const char* kNoGpusNote = "No GPUs detected - using fallback";
inline constexpr const char* kVramUncertainNote = "GPU VRAM detection may be inaccurate";

/// Low with a note when there is no GPU, Medium with a note when no GPU reports video
/// memory, otherwise High; CPU and RAM are always High.
DetectionConfidence detection_confidence(const std::vector<GpuInfo>& gpus);

}  // namespace corvalite
