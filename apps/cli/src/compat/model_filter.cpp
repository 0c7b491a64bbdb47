/*
 * Filters the catalogue through a resumable walk: the start lowers the vendor once, each next call
 * advances a position and returns a pointer into the caller's vector, and filter_model_list drains
 * the walk into copies.
 */
#include "compat/model_filter.hpp"

#include "detect/text_match.hpp"

namespace corvalite {

ModelListFilterState model_list_filter_start(const std::vector<ModelInfo>& catalog, const ModelListFilters& filters) {
    ModelListFilterState state{&catalog, 0, std::nullopt, filters.min_vram, filters.max_vram};
    if (filters.vendor) state.lowered_vendor = lower_for_matching(*filters.vendor);
    return state;
}

bool model_passes_filters(const ModelInfo& model, const ModelListFilterState& state) {
    // The vendor must equal the filter as a whole after both sides are lowered, so a part of a
    // vendor name matches no entry.
    if (state.lowered_vendor && lower_for_matching(model.vendor) != *state.lowered_vendor) return false;
    // Written as "passes when >= / <=" so that a NaN bound fails the comparison.
    if (state.min_vram && !(model.min_vram_gb >= *state.min_vram)) return false;
    if (state.max_vram && !(model.min_vram_gb <= *state.max_vram)) return false;
    return true;
}

const ModelInfo* model_list_filter_next(ModelListFilterState& state) {
    while (state.catalog && state.position < state.catalog->size()) {
        // The position moves past the entry before it is tested, so the next call resumes after a
        // returned match instead of returning it again.
        const ModelInfo& model = (*state.catalog)[state.position++];
        if (model_passes_filters(model, state)) return &model;
    }
    return nullptr;
}

std::vector<ModelInfo> filter_model_list(const std::vector<ModelInfo>& catalog, const ModelListFilters& filters) {
    std::vector<ModelInfo> passing;
    ModelListFilterState state = model_list_filter_start(catalog, filters);
    while (const ModelInfo* model = model_list_filter_next(state)) passing.push_back(*model);
    return passing;
}

}  // namespace corvalite
