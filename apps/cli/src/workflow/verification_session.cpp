/*
 * Gets the verified session for a canonical run and settles which model profile the passes use.
 * set_up_verification picks the API base after health-checking both, builds an HTTP client on it,
 * hashes the built-in profile's prompt pack and requests a session. settle_session then reports
 * the result. Each failure path returns the built-in profile unchanged, with no session and a
 * reason string, so trouble with the results service turns off verified submission without
 * stopping the run.
 */
#include "workflow/verification_session.hpp"

#include "benchmark/inference/digests.hpp"
#include "console/safe_text.hpp"
#include "results_service/api_client.hpp"
#include "results_service/base_choice.hpp"
#include "results_service/session_start.hpp"
#include "workflow/workflow_lines.hpp"

namespace corvalite::workflow {

VerificationSetup settle_session(Result<results_service::BenchmarkSession> started, benchmark::CanonicalProfile profile,
                                 const std::string& prompt_pack_hash, console::Output& out) {
    if (!started) {
        print_session_unavailable(out, console::console_safe_excerpt(started.error().message()));
        // The start error is printed but not kept; the end-of-run step shows the fixed reason
        // instead.
        return {std::move(profile), std::nullopt, std::string(kSessionUnavailableReason)};
    }
    results_service::BenchmarkSession& session = *started;
    print_session_ready(out, console::console_safe_excerpt(session.expires_at));
    if (session.notes) print_session_note(out, console::console_safe_excerpt(*session.notes));
    // A prompt-pack mismatch only warns, and the session is still used.
    if (session.prompt_pack_hash != prompt_pack_hash) print_prompt_pack_mismatch(out);
    if (!session.model_sha256) {
        print_session_missing_sha256(out);
        // Without a digest the session itself is discarded, so the run submits as though no
        // session had started.
        return {std::move(profile), std::nullopt, std::string(kSessionMissingSha256Reason)};
    }
    // Model fields from the session overwrite the built-in profile's, so the passes run the
    // session's model against its digest.
    profile.expected_sha256 = session.model_sha256;
    profile.model_id = session.model_id;
    profile.filename = session.model_filename;
    profile.revision = session.model_revision;
    return {std::move(profile), std::move(session), std::nullopt};
}

VerificationSetup set_up_verification(const results_service::ApiBases& bases, console::Output& out) {
    const results_service::ApiBaseChoice base = results_service::resolve_api_base_checking_both(bases, out);
    if (base.used_backup) print_backup_endpoint(out, bases.backup);

    results_service::ApiClient client = results_service::create_http_client(base.base_url, out);
    const benchmark::CanonicalProfile built_in = benchmark::canonical_profile();
    // The hash comes from the built-in profile before any session changes its model, and
    // settle_session compares that same string with the session's.
    const std::string prompt_pack_hash = inference::compute_prompt_pack_hash(built_in, benchmark::kDecodeTarget);
    return settle_session(results_service::start_benchmark_session(client, prompt_pack_hash), built_in,
                          prompt_pack_hash, out);
}

}  // namespace corvalite::workflow
