// verify-release run as a black box: what a person sees on each stream, and the exit code.

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/sha256.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"
#include "support/utf16_text.hpp"

namespace corvalite {
namespace {

using testing::fixture;
using testing::run_corvalite;
using testing::TempDir;
using testing::utf16;

const std::string kStep = "[STEP] Verifying release provenance...\n";
const std::string kDone = "\nRelease verification completed successfully.\n";
const std::string kSourceDigest = "9c1e1a1eb8a217bbbadbc70ef60097649b42ea4c7926d1e7ac5c35505b9b223d";

// Standard output from the step line on (the banner comes before it).
std::string after_banner(const std::string& out) {
    const auto pos = out.find("[STEP]");
    return pos == std::string::npos ? "<no step line>" : out.substr(pos);
}

TEST(VerifyReleaseCli, NoModePrintsTheStepThenFailsWithCode3) {
    const auto r = run_corvalite({"verify-release"});
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(after_banner(r.out), kStep);
    EXPECT_EQ(r.err, "\n[ERR] Provide either --file <binary> or --manifest <release-manifest.json>\n");
}

TEST(VerifyReleaseCli, FileMatchesUtf16Sidecars) {
    TempDir dir;
    const std::string app = dir.write("app.exe", "binary bytes\n").string();
    const std::string digest = sha256_hex("binary bytes\n");
    std::string upper = digest;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    dir.write("app.exe.sha256", utf16(upper + "  app.exe\r\n", false));
    const std::string other = dir.write("other.sha256", utf16(digest, true)).string();

    for (const auto& args : {std::vector<std::string>{"verify-release", "--file", app},
                             std::vector<std::string>{"verify-release", "--file", app, "--sha256-file", other}}) {
        const auto r = run_corvalite(args);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(after_banner(r.out), kStep + "  [OK] File: " + app + "\n  [OK] SHA256: " + digest + "\n" + kDone);
        EXPECT_EQ(r.err, "");
    }
}

TEST(VerifyReleaseCli, FileFailuresEndWithTheirMessageAndCode3) {
    TempDir dir;
    const std::string app = dir.write("app.exe", "binary bytes\n").string();
    const std::string digest = sha256_hex("binary bytes\n");
    const std::string sidecar = (dir.path() / "app.exe.sha256").string();
    const struct {
        std::string sidecar_content;
        std::string message;
    } cases[] = {
        {std::string(64, 'a') + "  app.exe\n",
         "SHA256 mismatch for " + app + ". Expected " + std::string(64, 'a') + ", got " + digest},
        {utf16(digest, false).substr(0, 2 + 2 * 64 - 1), "Invalid UTF-16 LE file length: " + sidecar},
        {utf16(digest, false) + std::string("\x00\xD8", 2), "Failed to decode UTF-16 LE file: " + sidecar},
        {"\xEF\xBB\xBF \n", "Checksum file is empty: " + sidecar},
        {std::string(digest.size(), '\0'), "checksum file " + sidecar + " contains non-hexadecimal characters"},
        {std::string(16 << 20, ' '), "Checksum file is empty: " + sidecar},
        {std::string(16 << 20, 'f'), "checksum file " + sidecar + " must be a 64-character SHA256 hex string"},
    };
    for (const auto& c : cases) {
        dir.write("app.exe.sha256", c.sidecar_content);
        const auto r = run_corvalite({"verify-release", "--file", app});
        EXPECT_EQ(r.exit_code, 3) << c.message;
        EXPECT_EQ(after_banner(r.out), kStep);
        EXPECT_EQ(r.err, "\n[ERR] " + c.message + "\n");
    }
    std::filesystem::remove(sidecar);
    EXPECT_EQ(run_corvalite({"verify-release", "--file", app}).err,
              "\n[ERR] Checksum sidecar not found: " + sidecar + " (use --sha256-file to specify a different path)\n");
}

TEST(VerifyReleaseCli, ManifestWithUnknownKeysAndTheArrayFormVerifies) {
    const std::string folder = fixture("release_verify").string();
    const auto r = run_corvalite({"verify-release", "--manifest", "release-manifest.json"}, {}, {}, folder);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(after_banner(r.out),
              kStep + "  [OK] Manifest: release-manifest.json\n  [OK] Source SHA256: " + kSourceDigest + "\n" + kDone);
    EXPECT_EQ(r.err, "");
}

TEST(VerifyReleaseCli, ManifestPathsAreRelativeToTheWorkingFolder) {
    TempDir elsewhere;
    const std::string manifest = fixture("release_verify/release-manifest.json").string();
    const auto r = run_corvalite({"verify-release", "--manifest", manifest}, {}, {}, elsewhere.path().string());
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.err, "\n[ERR] Manifest source binary missing: bin/corvalite-source\n");
}

TEST(VerifyReleaseCli, MalformedManifestsFailWithCode3WhateverTheirBytes) {
    TempDir dir;
    const std::string manifest = (dir.path() / "m.json").string();
    const struct {
        std::string content;
        std::string message;
    } cases[] = {
        {"{\n  \"source\": {\"path\": \"a\", \"sha256\": \"b\"}\n}\n",
         "Failed to parse manifest " + manifest + ": missing field `targets` at line 3 column 1"},
        {R"({"source": 5, "targets": []})",
         "Failed to parse manifest " + manifest +
             ": invalid type: integer `5`, expected struct ManifestBinary at line 1 column 12"},
        {std::string("{\"source\"\0", 10),
         "Failed to parse manifest " + manifest + ": expected `:` at line 1 column 10"},
        {"\xFF\xFE{\0\"\0", "Invalid UTF-16 LE file length: " + manifest},
        {std::string("\xFE\xFF\xDC\x00\x00{", 6), "Failed to decode UTF-16 BE file: " + manifest},
        {"\x80\x81", "Failed to decode UTF-8 file: " + manifest},
        {std::string(1 << 20, '['),
         "Failed to parse manifest " + manifest + ": invalid type: sequence, expected a string at line 1 column 2"},
    };
    for (const auto& c : cases) {
        dir.write("m.json", c.content);
        const auto r = run_corvalite({"verify-release", "--manifest", manifest});
        EXPECT_EQ(r.exit_code, 3) << c.message;
        EXPECT_EQ(r.err, "\n[ERR] " + c.message + "\n");
    }
    const std::string missing = (dir.path() / "none.json").string();
    EXPECT_EQ(run_corvalite({"verify-release", "--manifest", missing}).err,
              "\n[ERR] Release manifest not found: " + missing + "\n");
}

// A text file that never ends, or is far larger than any manifest or sidecar, is refused
// with the read error instead of being read into memory.
TEST(VerifyReleaseCli, EndlessOrHugeTextFilesFailToReadWithCode3) {
    TempDir dir;
    const std::string app = dir.write("app", "x").string();
    const std::string digest = sha256_hex("x");
    const std::string binary = R"("path": ")" + app + R"(", "sha256": ")" + digest + '"';
    const std::string zero_sidecar = dir.write("zero-sidecar.json", "{\"source\": {" + binary + "}, \"targets\": [{" +
                                                                        binary + R"(, "hash_file": "/dev/zero"}]})")
                                         .string();
    const auto huge = dir.write("huge.json", "");
    std::filesystem::resize_file(huge, (std::size_t{64} << 20) + 1);  // one byte past the limit, sparse
    const struct {
        std::vector<std::string> args;
        std::string unread;
    } cases[] = {
        {{"--manifest", "/dev/zero"}, "/dev/zero"},
        {{"--file", app, "--sha256-file", "/dev/zero"}, "/dev/zero"},
        {{"--manifest", zero_sidecar}, "/dev/zero"},
        {{"--manifest", huge.string()}, huge.string()},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"verify-release"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = run_corvalite(args);
        EXPECT_EQ(r.exit_code, 3) << c.args[1];
        EXPECT_EQ(r.err, "\n[ERR] Failed to read file: " + c.unread + "\n") << c.args[1];
    }
}

TEST(VerifyReleaseCli, ColoursFollowTheConsoleRules) {
    TempDir dir;
    const std::string app = dir.write("app", "x").string();
    dir.write("app.sha256", sha256_hex("x"));
    const auto ok = run_corvalite({"verify-release", "--file", app}, {{"CLICOLOR_FORCE", "1"}});
    EXPECT_NE(ok.out.find("\x1b[1m[STEP] Verifying release provenance...\x1b[0m\n"), std::string::npos);
    EXPECT_NE(ok.out.find("  \x1b[32m[OK]\x1b[0m File: " + app + "\n"), std::string::npos);
    EXPECT_NE(ok.out.find("\n\x1b[1;32mRelease verification completed successfully.\x1b[0m\n"), std::string::npos);

    const auto failed = run_corvalite({"verify-release"}, {{"CLICOLOR_FORCE", "1"}});
    EXPECT_EQ(failed.err,
              "\n\x1b[31m[ERR]\x1b[0m Provide either --file <binary> or --manifest <release-manifest.json>\n");
}

}  // namespace
}  // namespace corvalite
