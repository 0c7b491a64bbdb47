#pragma once
// Texts of the program that black-box tests expect to the letter, kept in one place.

#include <string>

namespace corvalite::testing {

/// The banner ahead of every command that runs, with its blank lines.
inline const std::string kBanner =
    "\n+--------------------------------------------------------------+\n"
    "|                        CORVALITE CLI                         |\n"
    "|              Hardware Detection for Local AI                 |\n"
    "+--------------------------------------------------------------+\n\n";

}  // namespace corvalite::testing
