#pragma once
// The shared console tags.

#include "console/style.hpp"

namespace corvalite::console {

/// "[INFO]" in cyan.
inline Styled tag_info() { return styled("[INFO]").cyan(); }
/// "[INFO]" in blue, for the lines about the results service and retries.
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
