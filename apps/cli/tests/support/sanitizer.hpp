#pragma once
// Whether the tests run under the address sanitizer, which reserves far more memory than
// the program uses: peak-memory figures are then mostly its own, and a data limit
// leaves it no room to start.

namespace corvalite::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

}  // namespace corvalite::testing
