/*
 * Checks jaro, a similarity score taken over code points, against worked values, and checks
 * similar_names, which offers candidates close to a word. Matching is case sensitive, far or empty
 * words get nothing, and the closest candidate comes last.
 */
#include "cli/similarity.hpp"

#include <gtest/gtest.h>

namespace corvalite::cli {
namespace {

TEST(Jaro, KnownValues) {
    EXPECT_DOUBLE_EQ(jaro("", ""), 1.0);
    EXPECT_DOUBLE_EQ(jaro("abc", ""), 0.0);
    EXPECT_DOUBLE_EQ(jaro("detect", "detect"), 1.0);
    EXPECT_DOUBLE_EQ(jaro("abc", "xyz"), 0.0);
    // Six letters match and the swapped h and t count as one transposition, so the score is (6/6 +
    // 6/6 + 5/6) / 3 = 0.944444.
    EXPECT_NEAR(jaro("martha", "marhta"), 0.944444, 1e-6);
    EXPECT_NEAR(jaro("dixon", "dicksonx"), 0.766667, 1e-6);
    EXPECT_NEAR(jaro("fsat", "fast"), 0.916667, 1e-6);
    // The match window is 4 / 2 - 1 = 1, so only m and l match, giving (2/3 + 2/4 + 1) / 3 =
    // 0.722222.
    EXPECT_NEAR(jaro("xml", "yaml"), 0.722222, 1e-6);
    // Compared by code point, not by byte.
    EXPECT_DOUBLE_EQ(jaro("\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"), 1.0);
    EXPECT_NEAR(jaro("\xc3\xa9", "e"), 0.0, 1e-9);
}

TEST(SimilarNames, OffersOnlyCloseCaseSensitiveMatchesBestLast) {
    const std::vector<std::string> formats{"pretty", "json", "yaml", "table"};
    EXPECT_EQ(similar_names("jsn", formats), std::vector<std::string>{"json"});
    EXPECT_TRUE(similar_names("xml", formats).empty());
    EXPECT_TRUE(similar_names("JSON", formats).empty());
    EXPECT_TRUE(similar_names("", formats).empty());

    const std::vector<std::string> commands{"run", "detect", "check", "fit", "benchmark", "help"};
    EXPECT_EQ(similar_names("detct", commands), std::vector<std::string>{"detect"});
    EXPECT_TRUE(similar_names("DETECT", commands).empty());

    const std::vector<std::string> close{"abcd", "abce", "abxy"};
    // abce and abcd share three letters in place, a jaro of 0.8333, while abxy shares two, a jaro
    // of 0.6667. Only two names come back, with the exact match last.
    const auto found = similar_names("abcd", close);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found.back(), "abcd");
}

}  // namespace
}  // namespace corvalite::cli
