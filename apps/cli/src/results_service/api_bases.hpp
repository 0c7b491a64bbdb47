#pragma once
// The two base addresses of the results service as one plain value: main reads them
// once with the other settings, and every choice between them takes this pair.

#include <string>

namespace corvalite::results_service {

/// The primary and the backup base address of the results service, both already passed
/// by the network policy; neither has a trailing slash.
struct ApiBases {
    std::string primary;
    std::string backup;
    friend bool operator==(const ApiBases&, const ApiBases&) = default;
};

}  // namespace corvalite::results_service
