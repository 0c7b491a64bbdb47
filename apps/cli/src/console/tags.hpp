#pragma once
// The shared console tags.

#include "console/style.hpp"

namespace corvalite::console {

/// "[INFO]" in cyan.
inline Styled tag_info() { return styled("[INFO]").cyan(); }
/// "[INFO]" in blue, as the results-service and pass-loop lines write it.
inline Styled tag_info_blue() { return styled("[INFO]").blue(); }
/// "[INFO]" dimmed, for background facts.
inline Styled tag_info_dimmed() { return styled("[INFO]").dimmed(); }
/// "[OK]" in green.
inline Styled tag_ok() { return styled("[OK]").green(); }
/// "[WARN]" in yellow.
inline Styled tag_warn() { return styled("[WARN]").yellow(); }
/// "[ERR]" in red.
inline Styled tag_err() { return styled("[ERR]").red(); }

}  // namespace corvalite::console
