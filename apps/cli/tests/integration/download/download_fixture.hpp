#pragma once
// A temporary world for one download test: a served folder, a cache root in TMPDIR
// and a fake hub started with the test's switches.

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "benchmark/inference/model_cache.hpp"
#include "support/hub_cache_fixture.hpp"

namespace corvalite::testing {

class DownloadTest : public HubCacheTest {
protected:
    /// Puts a file of `size` pseudo-random bytes on the hub under the profile's name,
    /// beginning like a GGUF file.
    std::string serve_model(std::size_t size, std::uint32_t seed = 7) {
        std::string bytes(size, '\0');
        std::mt19937 rng(seed);
        for (char& c : bytes) c = static_cast<char>(rng());
        const std::string_view magic = inference::kGgufMagic;
        bytes.replace(0, std::min(size, magic.size()), magic.substr(0, std::min(size, magic.size())));
        root_.write("hub/" + profile_.filename, bytes);
        return bytes;
    }

    /// Starts the hub answering the profile's download path with one scripted answer of the
    /// fake service (its body, repeat, chunked... keys).
    void start_hub_answering(const nlohmann::json& answer) {
        const std::string route =
            "GET /" + profile_.model_id + "/resolve/" + profile_.revision + "/" + profile_.filename;
        const auto scenario = root_.write("scenario.json", nlohmann::json{{"routes", {{route, answer}}}}.dump());
        start_hub({"--scenario", scenario.string()});
    }

    /// Runs the cache step with what it reports kept in `output_` and its standard output in `out_`.
    Result<inference::ModelFile> ensure() {
        output_ = RecordingOutput();
        auto r = inference::ensure_model_file(profile_, store(), fetched_, output_);
        out_ = output_.out_text();
        return r;
    }

    /// What the passes of one run have downloaded, across calls of ensure().
    inference::ModelFetchLog fetched_;
};

}  // namespace corvalite::testing
