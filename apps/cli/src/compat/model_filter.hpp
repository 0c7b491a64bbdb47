#pragma once
// The filters of `models`: vendor and an inclusive video-memory range.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "compat/model_info.hpp"

namespace corvalite {

/// The optional filters as given on the command line.
struct ModelListFilters {
    std::optional<std::string> vendor;
    std::optional<float> min_vram;
    std::optional<float> max_vram;
};

/// A walk over the catalogue with the filters (the vendor already lower-cased).
struct ModelListFilterState {
    const std::vector<ModelInfo>* catalog = nullptr;
    std::size_t position = 0;
    std::optional<std::string> lowered_vendor;
    std::optional<float> min_vram;
    std::optional<float> max_vram;
};

/// A walk from the start of `catalog` (which must outlive it).
ModelListFilterState model_list_filter_start(const std::vector<ModelInfo>& catalog, const ModelListFilters& filters);

/// True when the entry passes every given filter (a NaN bound passes nothing).
bool model_passes_filters(const ModelInfo& model, const ModelListFilterState& state);

/// The next entry that passes the filters; null at the end.
const ModelInfo* model_list_filter_next(ModelListFilterState& state);

/// Every passing entry of `catalog`, in catalogue order.
std::vector<ModelInfo> filter_model_list(const std::vector<ModelInfo>& catalog, const ModelListFilters& filters);

}  // namespace corvalite
