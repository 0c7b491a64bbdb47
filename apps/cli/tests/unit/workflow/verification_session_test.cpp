/*
 * Tests settle_session, which takes either a started session or an Error, plus the profile and the
 * expected prompt-pack hash. It prints status lines and returns a VerificationSetup holding a
 * profile, an optional session and an optional reason why verified submit is off. A failed start,
 * or a session without a model digest, keeps the profile unchanged and drops the session with a
 * reason. A session with a digest is kept, and its model fields replace the profile's. Texts from
 * the service are printed with control bytes removed or replaced.
 */
#include "workflow/verification_session.hpp"

#include <gtest/gtest.h>

#include "support/recording_output.hpp"

namespace corvalite::workflow {
namespace {

using testing::RecordingOutput;

// kHash is also the expected hash passed in, so only the test that changes prompt_pack_hash sees a
// mismatch warning.
const std::string kHash(64, 'a');
const std::string kDigest(64, 'b');

// Names a model other than the canonical one, so each test can see which profile fields the
// session overwrites.
results_service::BenchmarkSession session_with_model() {
    results_service::BenchmarkSession s;
    s.session_id = "s-1";
    s.challenge_token = "secret-token";
    s.expires_at = "2030-01-01T00:00:00Z";
    s.prompt_pack_hash = kHash;
    s.model_id = "Owner/Other-GGUF";
    s.model_filename = "other.gguf";
    s.model_revision = "";
    s.model_sha256 = kDigest;
    return s;
}

TEST(VerificationSession, AFailedStartDisablesVerifiedSubmissionAndKeepsTheProfile) {
    RecordingOutput out;
    const VerificationSetup setup =
        settle_session(Error("start session failed: health check failed"), benchmark::canonical_profile(), kHash, out);
    EXPECT_EQ(setup.profile, benchmark::canonical_profile());
    EXPECT_FALSE(setup.session);
    EXPECT_EQ(setup.verified_disabled_reason, "verification session unavailable; canonical verified submit disabled");
    EXPECT_EQ(out.out_text(),
              "  [WARN] Verification session unavailable. Benchmark will continue, but verified submit is "
              "disabled.\n"
              "  [INFO] Verification detail: start session failed: health check failed\n");
}

TEST(VerificationSession, ASessionNamingTheModelDigestReplacesTheProfilesModel) {
    RecordingOutput out;
    const VerificationSetup setup = settle_session(session_with_model(), benchmark::canonical_profile(), kHash, out);
    ASSERT_TRUE(setup.session);
    EXPECT_FALSE(setup.verified_disabled_reason);
    EXPECT_EQ(setup.profile.expected_sha256, kDigest);
    EXPECT_EQ(setup.profile.model_id, "Owner/Other-GGUF");
    EXPECT_EQ(setup.profile.filename, "other.gguf");
    EXPECT_EQ(setup.profile.revision, "");  // copied as it is, empty included
    // The display name is not among the fields a session replaces.
    EXPECT_EQ(setup.profile.display_name, benchmark::canonical_profile().display_name);
    EXPECT_EQ(out.out_text(), "  [OK] Verification session ready (expires: 2030-01-01T00:00:00Z)\n");
}

// The ready line, the note and the hash warning are all printed before the missing digest drops
// the session, in that order.
TEST(VerificationSession, ASessionWithoutDigestIsDroppedAfterItsNotesAndWarnings) {
    results_service::BenchmarkSession s = session_with_model();
    s.model_sha256.reset();
    s.notes = "capabilities unavailable";
    s.prompt_pack_hash = "other";
    RecordingOutput out;
    const VerificationSetup setup = settle_session(s, benchmark::canonical_profile(), kHash, out);
    EXPECT_FALSE(setup.session);
    EXPECT_EQ(setup.verified_disabled_reason, "verification session missing canonical model SHA256");
    EXPECT_EQ(setup.profile, benchmark::canonical_profile());
    EXPECT_EQ(out.out_text(),
              "  [OK] Verification session ready (expires: 2030-01-01T00:00:00Z)\n"
              "  [INFO] Verification note: capabilities unavailable\n"
              "  [WARN] Prompt-pack hash mismatch against canonical profile response.\n"
              "  [WARN] Verification session is missing the canonical model SHA256. Verified submit is disabled "
              "for this run.\n");
}

TEST(VerificationSession, TheServicesTextsCannotDriveTheTerminal) {
    results_service::BenchmarkSession s = session_with_model();
    // An escape sequence in expires_at and a line feed in notes stand for service text that tries
    // to move the cursor or break a line.
    s.expires_at = "soon\x1b[2J";
    s.notes = "a\nb";
    RecordingOutput ready;
    (void)workflow::settle_session(s, benchmark::canonical_profile(), kHash, ready);
    EXPECT_EQ(ready.out_text().find('\x1b'), std::string::npos);
    // The line feed becomes U+FFFD (bytes EF BF BD), so the note stays on one line.
    EXPECT_NE(ready.out_text().find("Verification note: a\xEF\xBF\xBD"
                                    "b\n"),
              std::string::npos);

    RecordingOutput failed;
    (void)workflow::settle_session(Error("start session failed: \x1b]0;title\x07"), benchmark::canonical_profile(),
                                   kHash, failed);
    EXPECT_EQ(failed.out_text().find('\x1b'), std::string::npos);
    EXPECT_EQ(failed.out_text().find('\x07'), std::string::npos);
}

}  // namespace
}  // namespace corvalite::workflow
