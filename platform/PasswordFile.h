// A password kept in a file that the user names (salvor-cli --password-file, the variable
// SALVOR_PASSWORD_FILE, a scheduled run): the file's first line is the password.
#pragma once

#include <cstddef>
#include <string>

#include "crypto/SecretBytes.h"

namespace salvor {

// The longest first line taken as a password.
constexpr size_t kMaxPasswordFileLine = 4096;

struct TPasswordFile {
  TSecretBytes Password;
  // The file is a regular file that its group or other users may read.
  bool ReadableByOthers = false;
};

// Reads the first line of the file (UTF-8 name) without its line end ("\n" or "\r\n") straight
// into guarded memory: the bytes pass through no buffer that is not wiped. A pipe (a shell's
// "<(...)") is read as well. Throws TSalvorError naming the file when it is missing, cannot be
// read, is a directory, or its first line is empty or longer than kMaxPasswordFileLine.
TPasswordFile ReadPasswordFile(const std::string& file_name);

}  // namespace salvor
