#pragma once
// The two kinds of submission answer, which differ in their messages and in how a
// percentile sent as text is read.

namespace corvalite::results_service {

/// Which submission an answer belongs to.
enum class SubmitFlavour {
    plain,     ///< real-run and estimated-fit submissions
    verified,  ///< the verified benchmark submission
};

}  // namespace corvalite::results_service
