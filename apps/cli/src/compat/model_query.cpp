/*
 * Selects catalogue entries for a query with the same resumable-walk shape as the list filter, but
 * matches a substring of the lowered name or id rather than a whole field.
 */
#include "compat/model_query.hpp"

#include "compat/compat_messages.hpp"
#include "detect/text_match.hpp"

namespace corvalite {

ModelQueryState model_query_start(const std::vector<ModelInfo>& catalog, std::string_view query) {
    return ModelQueryState{&catalog, 0, lower_for_matching(query)};
}

const ModelInfo* model_query_matches_next(ModelQueryState& state) {
    while (state.catalog && state.position < state.catalog->size()) {
        const ModelInfo& model = (*state.catalog)[state.position++];
        // The name is tried first and the id only when it fails; "qwen" returns the four entries
        // whose ids begin with it, in catalogue order.
        if (lower_for_matching(model.name).find(state.lowered_query) != std::string::npos ||
            lower_for_matching(model.id).find(state.lowered_query) != std::string::npos)
            return &model;
    }
    return nullptr;
}

std::vector<ModelInfo> select_catalog_models(std::string_view query, const std::vector<ModelInfo>& catalog) {
    std::vector<ModelInfo> selected;
    // Compared with kAllQuery before any lowering, so only that exact text selects the whole
    // catalogue; other casings fall through to the substring match.
    if (query == compat_text::kAllQuery) {
        for (const ModelInfo& model : catalog) selected.push_back(clone_model_info(model));
        return selected;
    }
    ModelQueryState state = model_query_start(catalog, query);
    while (const ModelInfo* model = model_query_matches_next(state)) selected.push_back(clone_model_info(*model));
    return selected;
}

}  // namespace corvalite
