#pragma once
// The MODEL argument of `check`: which catalogue entries it selects.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "compat/model_info.hpp"

namespace corvalite {

/// A walk over the catalogue for one lower-cased query.
struct ModelQueryState {
    const std::vector<ModelInfo>* catalog = nullptr;
    std::size_t position = 0;
    std::string lowered_query;
};

/// A walk from the start of `catalog` (which must outlive it) for `query`.
ModelQueryState model_query_start(const std::vector<ModelInfo>& catalog, std::string_view query);

/// The next entry whose lower-cased name, or failing that id, contains the query; null at the end.
const ModelInfo* model_query_matches_next(ModelQueryState& state);

/// The entries `check` judges, as copies in catalogue order: every entry for exactly "all",
/// else those matched by the lower-cased query (an empty query matches every entry).
std::vector<ModelInfo> select_catalog_models(std::string_view query, const std::vector<ModelInfo>& catalog);

}  // namespace corvalite
