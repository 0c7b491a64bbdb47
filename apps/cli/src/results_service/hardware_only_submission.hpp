#pragma once
// The hardware-only submission: the machine's document sent to the results service,
// and the answer, of which only the verdict and the two links count.

#include <optional>
#include <string>

#include "common/error.hpp"
#include "detect/hardware_info.hpp"
#include "net/http_client.hpp"
#include "net/network_allowlists.hpp"
#include "results_service/api_client.hpp"

namespace corvalite::results_service {

/// The links of an accepted hardware-only submission, checked and normalised.
struct HardwareOnlyLinks {
    std::string view_url;                  ///< empty when the answer named none
    std::optional<std::string> share_url;  ///< none when the answer named none

    friend bool operator==(const HardwareOnlyLinks&, const HardwareOnlyLinks&) = default;
};

/// Reads the outcome of a hardware-only POST, first failure first: not sent ("Failed to
/// connect to API: ..."), a status outside 200 to 299 ("API error (...): <body>"), a body
/// that is not JSON (the client's text alone), `success` not the literal true (the
/// answer's `error` text, else "Unknown error"), then a `view_url` or `share_url` that the
/// network policy refuses. The messages carry the service's texts as received.
Result<HardwareOnlyLinks> read_hardware_only_answer(const net::HttpOutcome& outcome,
                                                    const net::NetworkAllowlists& allowlists);

/// POSTs the hardware-only document of `hardware` to <base>/benchmarks/submit once and
/// reads the answer as above.
Result<HardwareOnlyLinks> submit_hardware_only(ApiClient& client, const HardwareInfo& hardware, bool is_public,
                                               const net::NetworkAllowlists& allowlists);

}  // namespace corvalite::results_service
