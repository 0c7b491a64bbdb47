/*
 * Tests check_model_hub_url and model_download_url. check_model_hub_url trims surrounding spaces
 * and trailing slashes, accepts https, and accepts plain http only for a loopback host unless the
 * override flag is set. model_download_url joins a hub base, a repository, a revision and a file
 * name into a resolve address.
 */
#include "benchmark/inference/model_hub.hpp"

#include <gtest/gtest.h>

namespace corvalite::inference {
namespace {

// The shared message for every refusal of plain http to a host that is not loopback.
const char* kNeedsHttps =
    "Model hub URL must use https outside local development (set CORVALITE_ALLOW_UNSAFE_NETWORK=1 to override)";

TEST(ModelHubUrl, AcceptsHttpsAndLocalHttpAndDropsTrailingSlashes) {
    struct Case {
        const char* text;
        bool override_on;
        const char* expected;
    } cases[] = {
        {"https://huggingface.co", false, "https://huggingface.co"},
        {"  https://mirror.example/hub//  ", false, "https://mirror.example/hub"},
        {"http://127.0.0.1:8080/", false, "http://127.0.0.1:8080"},
        {"http://localhost:1", false, "http://localhost:1"},
        {"http://LOCALHOST:1", false, "http://LOCALHOST:1"},
        {"http://[::1]:9/", false, "http://[::1]:9"},
        {"http://mirror.example", true, "http://mirror.example"},
    };
    // Each case must succeed; if one fails, the input is printed along with the error.
    for (const auto& c : cases) {
        const auto r = check_model_hub_url(c.text, c.override_on);
        ASSERT_TRUE(r.ok()) << c.text << ": " << r.error().message();
        EXPECT_EQ(*r, c.expected);
    }
}

TEST(ModelHubUrl, RefusesWhatCannotServeTheModelSafely) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"   ", "Model hub URL is empty"},
        {"http://mirror.example", kNeedsHttps},
        {"http://10.0.0.1:8080", kNeedsHttps},
        {"ftp://mirror.example", "Model hub URL must use http or https, got ftp"},
    };
    for (const auto& c : cases) {
        const auto r = check_model_hub_url(c.text, false);
        ASSERT_FALSE(r.ok()) << c.text;
        EXPECT_EQ(r.error().message(), c.message);
    }
    // A bare host with no scheme fails to parse; only the prefix of the message is pinned.
    const auto bad = check_model_hub_url("huggingface.co", false);
    ASSERT_FALSE(bad.ok());
    EXPECT_TRUE(bad.error().message().starts_with("Model hub URL is not a valid URL: ")) << bad.error().message();
}

TEST(ModelHubUrl, DownloadAddressInsertsTheFieldsAsTheyAre) {
    EXPECT_EQ(model_download_url("https://huggingface.co", "TheBloke/TinyLlama-1.1B-Chat-v1.0-GGUF", "main",
                                 "tinyllama-1.1b-chat-v1.0.Q4_K_M.gguf"),
              "https://huggingface.co/TheBloke/TinyLlama-1.1B-Chat-v1.0-GGUF/resolve/main/"
              "tinyllama-1.1b-chat-v1.0.Q4_K_M.gguf");
    // A revision that contains slashes is inserted unescaped.
    EXPECT_EQ(model_download_url("http://127.0.0.1:5", "o/r", "refs/pr/1", "m.gguf"),
              "http://127.0.0.1:5/o/r/resolve/refs/pr/1/m.gguf");
}

}  // namespace
}  // namespace corvalite::inference
