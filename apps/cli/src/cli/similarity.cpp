/*
 * Scores candidate names against a mistyped word with the Jaro similarity over Unicode code
 * points, and returns those above a threshold with the best last. jaro decodes both texts and
 * pairs equal code points within a sliding window. It then combines the share of matched points in
 * each text with the share that stayed in order.
 */
#include "cli/similarity.hpp"

#include <algorithm>
#include <utility>

#include "common/utf8.hpp"

namespace corvalite::cli {
namespace {

// High enough that "xml" does not point at "yaml" (0.72), low enough that one
// dropped, doubled or swapped letter still finds its name.
constexpr double kTipThreshold = 0.8;

// Malformed input is first made lossy, so decoding always runs to the end.
std::u32string code_points(std::string_view text) {
    const std::string valid = utf8_lossy(text);
    std::u32string out;
    std::size_t pos = 0;
    while (pos < valid.size()) out.push_back(next_code_point(valid, pos));
    return out;
}

}  // namespace

double jaro(std::string_view a_text, std::string_view b_text) {
    const std::u32string a = code_points(a_text);
    const std::u32string b = code_points(b_text);
    // Two empty texts count as identical, and an empty text matches nothing.
    if (a.empty() && b.empty()) return 1.0;
    if (a.empty() || b.empty()) return 0.0;

    // The window is half the longer length minus one, never below zero. For lengths 4 and 5 it is
    // 1, so a[i] may match b[i-1] through b[i+1].
    std::size_t window = std::max(a.size(), b.size()) / 2;
    window = window > 0 ? window - 1 : 0;

    std::vector<bool> a_matched(a.size(), false);
    std::vector<bool> b_matched(b.size(), false);
    std::size_t matches = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::size_t lo = i > window ? i - window : 0;
        const std::size_t hi = std::min(b.size(), i + window + 1);
        for (std::size_t j = lo; j < hi; ++j) {
            // Each point of b is used at most once; the first free equal point in the window wins.
            if (!b_matched[j] && a[i] == b[j]) {
                a_matched[i] = b_matched[j] = true;
                ++matches;
                break;
            }
        }
    }
    if (matches == 0) return 0.0;

    std::size_t half_transpositions = 0;
    std::size_t j = 0;
    // Matched points are compared in order in both texts. Each mismatched pair is half a
    // transposition, and integer division halves the count.
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a_matched[i]) continue;
        while (!b_matched[j]) ++j;
        if (a[i] != b[j]) ++half_transpositions;
        ++j;
    }
    const double m = static_cast<double>(matches);
    const double t = static_cast<double>(half_transpositions / 2);
    // For example, "chek" against "check" gives 4 matches and no transpositions, so the score is
    // (4/4 + 4/5 + 4/4) / 3 ≈ 0.93.
    return (m / static_cast<double>(a.size()) + m / static_cast<double>(b.size()) + (m - t) / m) / 3.0;
}

std::vector<std::string> similar_names(std::string_view word, const std::vector<std::string>& candidates) {
    std::vector<std::pair<double, std::string>> scored;
    for (const auto& candidate : candidates) {
        const double score = jaro(word, candidate);
        // Only scores strictly above the threshold count, so a score of exactly 0.8 is dropped.
        if (score > kTipThreshold) scored.emplace_back(score, candidate);
    }
    // The sort is ascending and stable, so the closest name is last and equal scores keep the
    // candidates' order.
    std::stable_sort(scored.begin(), scored.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::string> out;
    for (auto& [score, name] : scored) out.push_back(std::move(name));
    return out;
}

}  // namespace corvalite::cli
