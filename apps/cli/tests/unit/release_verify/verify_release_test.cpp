#include "release_verify/verify_release.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "common/sha256.hpp"
#include "support/temp_dir.hpp"

namespace corvalite::release_verify {
namespace {

using testing::TempDir;

// Upper-cases ASCII letters only and leaves every other byte unchanged, so tests can show that
// stored digests are compared without regard to case.
std::string upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

// Turns a result into one comparable string: the error message, or "<verified>" on success. An
// unexpected success then shows up as a readable mismatch instead of a call to error() on a
// successful result.
std::string error_of(const Result<std::vector<VerifiedItem>>& result) {
    return result.ok() ? "<verified>" : result.error().message();
}

// Members initialise in declaration order, so dir exists before app.exe is written into it. No
// sidecar is created here, so each test decides whether one exists.
class VerifyReleaseFile : public ::testing::Test {
protected:
    TempDir dir;
    std::string app = dir.write("app.exe", "release binary\n").string();
    // The digest in lowercase hex. A successful result reports it in this form even when the
    // sidecar held it upper-cased.
    std::string digest = sha256_hex("release binary\n");
};

TEST_F(VerifyReleaseFile, MatchesTheDefaultSidecarAndShowsFileAndDigest) {
    // A sidecar in the "<digest>  <name>" layout with the digest upper-cased. Only the leading
    // digest has to match, and case does not matter.
    dir.write("app.exe.sha256", upper(digest) + "  app.exe\n");
    // nullopt selects the default sidecar, app + ".sha256".
    const auto result = verify_release_file(app, std::nullopt);
    ASSERT_TRUE(result.ok()) << result.error().message();
    EXPECT_EQ(*result, (std::vector<VerifiedItem>{{"File", app}, {"SHA256", digest}}));
}

TEST_F(VerifyReleaseFile, GivenSidecarReplacesTheDefault) {
    // The default sidecar holds a well-formed digest that does not match. The given sidecar holds
    // only the correct digest, so the first check proves the default is skipped entirely when a
    // path is given. The second check proves the default would have failed: "Expected" is the
    // sidecar's value and "got" is the file's.
    dir.write("app.exe.sha256", std::string(64, '0'));
    const std::string other = dir.write("sums/other.txt", digest).string();
    EXPECT_TRUE(verify_release_file(app, other).ok());
    EXPECT_EQ(error_of(verify_release_file(app, std::nullopt)),
              "SHA256 mismatch for " + app + ". Expected " + std::string(64, '0') + ", got " + digest);
}

TEST_F(VerifyReleaseFile, Failures) {
    const std::string missing = (dir.path() / "missing.exe").string();
    // The binary's existence is checked first, so a missing binary is reported before any sidecar
    // is looked for.
    EXPECT_EQ(error_of(verify_release_file(missing, std::nullopt)), "Release file not found: " + missing);
    // app.exe exists, but no sidecar has been written in this test.
    EXPECT_EQ(error_of(verify_release_file(app, std::nullopt)),
              "Checksum sidecar not found: " + app + ".sha256 (use --sha256-file to specify a different path)");
    // A given sidecar path is reported exactly as given, with no ".sha256" appended.
    EXPECT_EQ(error_of(verify_release_file(app, missing)),
              "Checksum sidecar not found: " + missing + " (use --sha256-file to specify a different path)");

    // A folder exists, but hashing it fails with the read error.
    const std::string folder = dir.path().string();
    // The sidecar exists and holds a well-formed digest, so neither sidecar check can be the one
    // that fails.
    const std::string sidecar = dir.write("folder.sha256", digest).string();
    EXPECT_EQ(error_of(verify_release_file(folder, sidecar)), "Failed to read file: " + folder);
}

// Source and two targets sit under bin/, and each target has its own sidecar. t1's sidecar uses
// the lowercase "<digest>  t1" layout and t2's holds only the upper-cased digest, so both layouts
// are covered.
class VerifyReleaseManifest : public ::testing::Test {
protected:
    TempDir dir;
    std::string src = dir.write("bin/src", "source binary").string();
    std::string t1 = dir.write("bin/t1", "target one").string();
    std::string t2 = dir.write("bin/t2", "target two").string();
    std::string src_digest = sha256_hex("source binary");
    std::string t1_digest = sha256_hex("target one");
    std::string t2_digest = sha256_hex("target two");
    std::string t1_sidecar = dir.write("bin/t1.sha256", t1_digest + "  t1\n").string();
    std::string t2_sidecar = dir.write("bin/t2.sha256", upper(t2_digest)).string();

    // Builds one targets[] entry by string concatenation. Values are inserted verbatim, so each
    // must already be valid inside a JSON string.
    std::string target(const std::string& path, const std::string& sha, const std::string& hash_file) {
        return R"({"path":")" + path + R"(","sha256":")" + sha + R"(","hash_file":")" + hash_file + R"("})";
    }
    // Always writes release-manifest.json, so each call overwrites the previous manifest. targets
    // is the already comma-joined entries, and "" gives an empty array.
    std::string write_manifest(const std::string& source_sha, const std::string& targets) {
        return dir
            .write("release-manifest.json", R"({"source":{"path":")" + src + R"(","sha256":")" + source_sha +
                                                R"("},"targets":[)" + targets + "]}")
            .string();
    }
    // t2's manifest digest is upper-cased, showing that manifest digests are also compared without
    // regard to case.
    std::string both_targets() {
        return target(t1, t1_digest, t1_sidecar) + "," + target(t2, upper(t2_digest), t2_sidecar);
    }
};

TEST_F(VerifyReleaseManifest, ChecksSourceAndTargetsAndShowsManifestAndSourceDigest) {
    // The "\\n" writes a JSON escape into the file, so the parsed source digest is " DIGEST"
    // followed by a newline. The check passes, so surrounding whitespace is trimmed before the
    // comparison.
    const std::string manifest = write_manifest(fmt::format(" {}\\n", upper(src_digest)), both_targets());
    const auto result = verify_release_manifest(manifest);
    ASSERT_TRUE(result.ok()) << result.error().message();
    // Targets do not appear in the result; only the manifest path and the lowercase source digest
    // do.
    EXPECT_EQ(*result, (std::vector<VerifiedItem>{{"Manifest", manifest}, {"Source SHA256", src_digest}}));
}

TEST_F(VerifyReleaseManifest, EmptyTargetListChecksOnlyTheSource) {
    EXPECT_TRUE(verify_release_manifest(write_manifest(src_digest, "")).ok());
}

// Each case rewrites the manifest and expects the message of the first failing check. In the third
// case the first target is missing, so the second target's malformed "x" is never checked. This
// shows that targets are checked in order and the run stops at the first failure.
TEST_F(VerifyReleaseManifest, StopsAtTheFirstFailureWithItsMessage) {
    const std::string missing = (dir.path() / "gone").string();
    // Well-formed hex that differs from the real digest, so the source passes the format checks
    // and fails only the comparison.
    const std::string bad = std::string(64, 'f');
    const struct {
        std::string source_sha;
        std::string targets;
        std::string message;
    } cases[] = {
        {src_digest.substr(1), "", "manifest source SHA256 must be a 64-character SHA256 hex string"},
        {bad, "", "Source SHA256 mismatch for " + src + ". Expected " + bad + ", got " + src_digest},
        {src_digest, target(missing, t1_digest, t1_sidecar) + "," + target(t2, "x", t2_sidecar),
         "Manifest target binary missing: " + missing},
        {src_digest, target(t1, t1_digest.substr(1), t1_sidecar),
         "manifest target " + t1 + " must be a 64-character SHA256 hex string"},
        {src_digest, target(t1, fmt::format("g{}", t1_digest.substr(1)), t1_sidecar),
         "manifest target " + t1 + " contains non-hexadecimal characters"},
        {src_digest, target(t1, t1_digest, t1_sidecar) + "," + target(t2, t1_digest, t2_sidecar),
         "Target SHA256 mismatch for " + t2 + ". Expected " + t1_digest + ", got " + t2_digest},
        {src_digest, target(t1, t1_digest, missing), "Manifest target checksum file missing: " + missing},
        // The sidecar disagrees with the file: "Expected" is the file's digest.
        {src_digest, target(t1, t1_digest, t2_sidecar),
         "Checksum sidecar mismatch for " + t2_sidecar + ". Expected " + t1_digest + ", got " + t2_digest},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(error_of(verify_release_manifest(write_manifest(c.source_sha, c.targets))), c.message);
    }
}

TEST_F(VerifyReleaseManifest, UnreadableOrMalformedManifests) {
    const std::string missing = (dir.path() / "none.json").string();
    EXPECT_EQ(error_of(verify_release_manifest(missing)), "Release manifest not found: " + missing);

    // Column 36 is the closing brace of the one-line text, which is where the absent targets field
    // is detected.
    const std::string no_targets = dir.write("m1.json", R"({"source":{"path":"a","sha256":"b"}})").string();
    EXPECT_EQ(error_of(verify_release_manifest(no_targets)),
              "Failed to parse manifest " + no_targets + ": missing field `targets` at line 1 column 36");

    // Five bytes that start with the UTF-16 LE byte-order mark. An odd length cannot be split into
    // 16-bit units, so the length is rejected before any parsing.
    const std::string utf16_odd = dir.write("m2.json", std::string("\xFF\xFE{\0", 4) + "x").string();
    EXPECT_EQ(error_of(verify_release_manifest(utf16_odd)), "Invalid UTF-16 LE file length: " + utf16_odd);

    // The manifest is also accepted as nested arrays, [[path, sha256], [targets]]. The source's
    // existence is checked before its digest format, so the invalid "x" is not what gets reported.
    const std::string source_missing = dir.write("m3.json", R"([["no/such/file","x"],[]])").string();
    EXPECT_EQ(error_of(verify_release_manifest(source_missing)), "Manifest source binary missing: no/such/file");

    // A NUL escaped into a path names no file (and never a shorter one).
    const std::string nul_path = dir.write("m4.json", R"([[")" + src + R"(\u0000x","x"],[]])").string();
    // The expected text is built with std::string(1, '\0') because a string literal would end at
    // the NUL.
    EXPECT_EQ(error_of(verify_release_manifest(nul_path)),
              "Manifest source binary missing: " + src + std::string(1, '\0') + "x");
}

// The arguments are file, sidecar and manifest. A given file wins even though the manifest path is
// missing, the manifest is used only when no file is given, and with neither set the result is a
// usage error.
TEST(VerifyRelease, FileTakesPrecedenceAndNoModeIsAnError) {
    TempDir dir;
    const std::string file = dir.write("f", "x").string();
    dir.write("f.sha256", sha256_hex("x"));
    const std::string manifest = (dir.path() / "missing.json").string();
    EXPECT_TRUE(verify_release(file, std::nullopt, manifest).ok());
    EXPECT_EQ(error_of(verify_release(std::nullopt, std::nullopt, manifest)),
              "Release manifest not found: " + manifest);
    EXPECT_EQ(error_of(verify_release(std::nullopt, std::nullopt, std::nullopt)),
              "Provide either --file <binary> or --manifest <release-manifest.json>");
}

}  // namespace
}  // namespace corvalite::release_verify
