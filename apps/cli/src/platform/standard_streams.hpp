#pragma once
// The three standard descriptors, made safe to use however the program was started.

namespace corvalite::platform {

/// Occupies each closed standard descriptor (0, 1, 2) with /dev/null opened the wrong
/// way round (standard input for writing, the outputs for reading). No file or socket
/// the program opens later can then take such a number and receive the program's
/// output, and every read or write on it still fails as it would on the closed
/// descriptor (EBADF), so the failure is seen and reported.
void occupy_closed_standard_descriptors();

}  // namespace corvalite::platform
