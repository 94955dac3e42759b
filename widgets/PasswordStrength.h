// How hard a password would be to guess, as the windows hint it while the user types: a plain
// estimate from its length and the kinds of characters in it, no dictionary. Characters that
// repeat the one before or continue a run ("aaaa", "abcd", "4321") add nothing. Below 8
// characters a password is always weak.
#pragma once

#include <string_view>

namespace salvor {

enum class TPasswordStrength { Weak, Fair, Strong };

// The estimate in bits: the characters that count times log2 of the size of the alphabet their
// kinds make (lower case 26, upper case 26, digits 10, other ASCII 33, anything else 64).
// password is UTF-8; a byte that is not valid UTF-8 counts as one character of its own.
double PasswordBits(std::string_view password);

// Weak below 50 bits (or 8 characters), fair below 80, strong from 80.
TPasswordStrength PasswordStrength(std::string_view password);

}  // namespace salvor
