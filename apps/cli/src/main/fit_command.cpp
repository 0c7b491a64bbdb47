/*
 * Prints the fit header and detects the host, and stops with exit code 1 if detection fails. It
 * then resolves an API base and creates a client, and fetches the capability catalogue, falling
 * back to the built-in one. It estimates the fit, optionally submits it, and prints JSON or text.
 * Analytics events for start, completion and a successful submission are sent through the same
 * client, and their results are ignored.
 */
#include "main/fit_command.hpp"

#include <string>

#include "cli/cli_definition.hpp"
#include "common/json_text.hpp"
#include "compat/fit_estimate.hpp"
#include "compat/fit_events.hpp"
#include "compat/fit_render.hpp"
#include "main/host_detection.hpp"
#include "results_service/api_client.hpp"
#include "results_service/base_choice.hpp"
#include "results_service/capability_catalog_request.hpp"
#include "results_service/country_code.hpp"
#include "results_service/estimated_fit_submission.hpp"

namespace corvalite {
namespace {

// Uses the enum's ordinal as an index into its names; .at throws std::out_of_range for a value
// past the names.
std::string use_case_text(cli::UseCase capability) {
    return std::string(cli::EnumNames<cli::UseCase>::names.at(static_cast<std::size_t>(capability)));
}

// Analytics are a side request: a failed event changes nothing and is not mentioned.
void send_event(results_service::ApiClient& client, std::string_view name, const nlohmann::json& payload) {
    (void)results_service::send_analytics_event(client, name, payload);
}

// is_public is the inverse of --anonymous. A missing view or share URL becomes an empty string,
// and the submitted event is sent only after a successful answer.
FitSubmission submit_fit(results_service::ApiClient& client, const HardwareInfo& hardware, const FitResult& result,
                         const cli::Fit& options, const Settings& settings) {
    const results_service::EstimatedFitTerms terms{
        .estimated_prompt_tok_s = result.speeds.prompt,
        .estimated_gen_tok_s = result.speeds.generation,
        .is_public = !options.anonymous,
        .country_code = results_service::detect_country_code(settings.locale),
    };
    const auto answer =
        results_service::submit_estimated_fit(client, hardware, result.summary, terms, settings.allowlists);
    if (!answer) return FitSubmitFailed{answer.error().message()};
    FitSubmitted submitted{answer->submission_id, answer->view_url.value_or(""), answer->share_url.value_or("")};
    send_event(client, kFitSubmittedEvent,
               fit_submitted_payload(submitted, result.summary.capability, options.anonymous, hardware));
    return submitted;
}

}  // namespace

ExitCode run_fit_command(const cli::Fit& options, const Settings& settings, console::Output& out) {
    out.out(render_fit_header(out.color()));
    const auto hardware = detect_host(settings, out);
    if (!hardware) return ExitCode::failure;
    const std::string capability = use_case_text(options.capability);

    const results_service::ApiBaseChoice base = results_service::resolve_api_base(settings.api_bases, out);
    results_service::ApiClient client = results_service::create_http_client(base.base_url, out);
    send_event(client, kFitStartedEvent,
               fit_started_payload(capability, options.top, options.submit, options.anonymous, *hardware));

    // Any failure of the catalogue request means the built-in catalogue, silently.
    const SourcedCatalog catalog = catalog_or_builtin(results_service::fetch_capability_catalog(client));
    const FitResult result = estimate_fit(*hardware, catalog, capability, options.top);
    send_event(client, kFitCompletedEvent, fit_completed_payload(result, *hardware));

    // Without --submit the result carries FitNotSubmitted, so both renderers always receive a
    // submission state.
    const FitSubmission submission =
        options.submit ? submit_fit(client, *hardware, result, options, settings) : FitSubmission{FitNotSubmitted{}};

    if (options.json) {
        out.out(pretty_json_text(fit_output_json(result, submission)) + "\n");
    } else {
        out.out(render_fit_text(*hardware, result, submission, out.color()));
    }
    // A failed submission still ends with success; it shows only as FitSubmitFailed in the
    // rendered output.
    return ExitCode::success;
}

}  // namespace corvalite
