#include "net/libcurl_easy.hpp"

#include <gtest/gtest.h>

namespace corvalite::net {
namespace {

TEST(StatusLineCode, ReadsTheCodeOfStatusLinesOnly) {
    const struct {
        const char* line;
        std::optional<long> code;
    } cases[] = {
        {"HTTP/1.1 404 Not Found\r\n", 404},
        {"HTTP/2 200\r\n", 200},
        {"HTTP/1.1 100 Continue\r\n", 100},
        {"HTTP/1.1 20x OK\r\n", 0},
        {"HTTP/1.1\r\n", 0},
        {"Content-Length: 3\r\n", std::nullopt},
        {"http/1.1 200 OK\r\n", std::nullopt},
        {"\r\n", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(status_line_code(c.line), c.code) << c.line;
}

}  // namespace
}  // namespace corvalite::net
