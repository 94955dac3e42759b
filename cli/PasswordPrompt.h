// Asking for a password on a terminal without echo. The terminal's settings are put back on
// every path: the answer, the end of input, an error, and Ctrl-C (or another signal that ends
// the program), which is passed on once they are back.
#pragma once

#include <optional>
#include <string>

#include "crypto/SecretBytes.h"

namespace salvor::cli {

enum class TPromptEnd { Answered, EndOfInput, Interrupted };

struct TPromptAnswer {
  TPromptEnd End = TPromptEnd::EndOfInput;
  TSecretBytes Password;  // the line typed, without its line end (Answered only)
};

// Writes prompt (UTF-8) to output and reads one line from input, a terminal, with its echo
// off; a line longer than the longest password file line is cut there. A SIGINT, SIGTERM,
// SIGHUP or SIGQUIT during the wait ends it (Interrupted) and is raised again once the
// terminal and the previous handlers are back, so the program reacts to it as it would have.
TPromptAnswer AskHidden(int input, int output, const std::string& prompt);

}  // namespace salvor::cli
