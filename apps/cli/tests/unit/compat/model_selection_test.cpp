// The two catalogue walks: the `models` filters and the `check` query.

#include <cmath>

#include <gtest/gtest.h>

#include "compat/model_catalog.hpp"
#include "compat/model_filter.hpp"
#include "compat/model_query.hpp"

namespace corvalite {
namespace {

// 1-based catalogue rows of the entries.
std::vector<int> rows_of(const std::vector<ModelInfo>& models) {
    // Each call rebuilds the catalogue and looks up every returned id by a linear scan. Rows
    // therefore follow the order of the returned list, not catalogue order, and an id found in
    // more than one catalogue entry adds each of those rows.
    const auto catalog = builtin_model_catalog();
    std::vector<int> rows;
    for (const ModelInfo& m : models)
        for (std::size_t i = 0; i < catalog.size(); ++i)
            if (catalog[i].id == m.id) rows.push_back(static_cast<int>(i + 1));
    return rows;
}

// The count is written out as 27 rather than read from the catalogue. Every case that expects
// nothing filtered out assumes a catalogue of exactly 27 entries.
std::vector<int> all_rows() {
    std::vector<int> rows;
    for (int i = 1; i <= 27; ++i) rows.push_back(i);
    return rows;
}

// The vendor must match the whole vendor text, ignoring case only: no trimming, no substring
// match, and an empty vendor matches nothing. Bounds are inclusive, so min and max both 80 keep
// row 9. A NaN bound keeps nothing, in line with every comparison against NaN being false, while
// an infinite upper bound keeps every row.
TEST(ModelListFilter, SelectsTheListedRows) {
    const float nan = std::nanf("");
    const struct {
        const char* label;
        const char* vendor;  // null: no vendor filter
        std::optional<float> min_vram;
        std::optional<float> max_vram;
        std::vector<int> rows;
    } cases[] = {
        {"no filters", nullptr, {}, {}, all_rows()},
        {"vendor mistral", "mistral", {}, {}, {6, 7, 8, 9, 10}},
        {"vendor MISTRAL", "MISTRAL", {}, {}, {6, 7, 8, 9, 10}},
        {"vendor with blank", "Mistral AI", {}, {}, {}},
        {"vendor trailing blank", "meta ", {}, {}, {}},
        {"vendor with kelvin sign", "DEEPSEE\xE2\x84\xAA", {}, {}, {23, 24}},
        {"vendor empty", "", {}, {}, {}},
        {"max 5", nullptr, {}, 5.0f, {4, 5, 6, 11, 14, 16, 18}},
        {"min and max 80", nullptr, 80.0f, 80.0f, {9}},
        {"min above max", nullptr, 100.0f, 50.0f, {}},
        {"min 400", nullptr, 400.0f, {}, {23}},
        {"01-ai from 10", "01-ai", 10.0f, {}, {27}},
        {"NaN lower bound", nullptr, nan, {}, {}},
        {"NaN upper bound", nullptr, {}, nan, {}},
        {"infinite upper bound", nullptr, {}, std::numeric_limits<float>::infinity(), all_rows()},
        {"infinite lower bound", nullptr, std::numeric_limits<float>::infinity(), {}, {}},
    };
    const auto catalog = builtin_model_catalog();
    for (const auto& c : cases) {
        // The vendor is set only for non-null cases. The null cases therefore exercise the
        // unfiltered path, and the empty-string case exercises an explicit empty vendor.
        ModelListFilters filters{std::nullopt, c.min_vram, c.max_vram};
        if (c.vendor) filters.vendor = std::string(c.vendor);
        EXPECT_EQ(rows_of(filter_model_list(catalog, filters)), c.rows) << c.label;
    }
}

// Incremental walk: start takes the catalogue and filters, and each next call returns the
// following matching entry in catalogue order, then nullptr once the matches run out.
TEST(ModelListFilter, WalksOneEntryAtATime) {
    const auto catalog = builtin_model_catalog();
    ModelListFilterState state = model_list_filter_start(catalog, {"google", {}, {}});
    std::vector<std::string> ids;
    while (const ModelInfo* m = model_list_filter_next(state)) ids.push_back(m->id);
    EXPECT_EQ(ids, (std::vector<std::string>{"gemma-2-2b", "gemma-2-9b", "gemma-2-27b"}));
    EXPECT_EQ(model_list_filter_next(state), nullptr);  // stays at the end
}

// Only the exact lowercase keyword or an empty query selects everything. Other queries match
// case-insensitively as substrings of names or ids, as "7B" and "Llama 3.1" show.
TEST(SelectCatalogModels, MatchesNameThenId) {
    const struct {
        const char* query;
        std::vector<int> rows;
    } cases[] = {
        {"all", all_rows()},
        {"", all_rows()},
        {"ALL", {}},  // not the keyword; "all" occurs nowhere
        {"qwen", {11, 12, 13, 14}},
        {"7B", {6, 8, 11, 14, 20}},
        {"llama-3.1-8b", {1, 25}},     // the id of row 25 contains it
        {"Llama 3.1", {1, 2, 3, 25}},  // names
        {"r+", {22}},
        {"\xE2\x84\xAA", {23, 24}},  // KELVIN SIGN reads as "k": DeepSeek
        {"coder", {14, 24}},
        {"no-such-model", {}},
    };
    const auto catalog = builtin_model_catalog();
    for (const auto& c : cases) EXPECT_EQ(rows_of(select_catalog_models(c.query, catalog)), c.rows) << c.query;
}

TEST(SelectCatalogModels, ReturnsCopies) {
    auto catalog = builtin_model_catalog();
    const auto selected = select_catalog_models("mistral-7b", catalog);
    // catalog[5] is catalogue row 6, the one entry this query selects. If the selection shared
    // storage with the catalogue, the renamed entry would show through here.
    catalog[5].name = "changed";
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].name, "Mistral 7B");
}

}  // namespace
}  // namespace corvalite
