// The user's account as the system's password database gives it: the full name that a new
// definition takes as its author. No Qt.
#pragma once

#include <string>
#include <string_view>

namespace salvor {

// The full name in a GECOS field: its first comma-separated part, without surrounding blanks;
// "" when that part is empty, is not valid UTF-8 or holds a control character.
std::string FullNameFromGecos(std::string_view gecos);

// The full name of the account the program runs under (FullNameFromGecos of its GECOS field);
// "" when the account has none or cannot be looked up. Never throws.
std::string UserFullName();

}  // namespace salvor
