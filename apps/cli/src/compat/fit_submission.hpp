#pragma once
// How the submission of a fit estimate ended, as the fit output shows it; the workflow
// fills it from the results service's answer so that the renderers stay pure.

#include <string>
#include <variant>

namespace corvalite {

/// The estimate was not submitted.
struct FitNotSubmitted {
    friend bool operator==(const FitNotSubmitted&, const FitNotSubmitted&) = default;
};

/// The service accepted the estimate; a link it did not return is the empty text.
struct FitSubmitted {
    std::string submission_id;
    std::string view_url;
    std::string share_url;
    friend bool operator==(const FitSubmitted&, const FitSubmitted&) = default;
};

/// The submission failed; the error's outermost message.
struct FitSubmitFailed {
    std::string message;
    friend bool operator==(const FitSubmitFailed&, const FitSubmitFailed&) = default;
};

using FitSubmission = std::variant<FitNotSubmitted, FitSubmitted, FitSubmitFailed>;

}  // namespace corvalite
