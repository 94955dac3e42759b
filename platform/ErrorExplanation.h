// Portuguese explanations of the file system's errors, shown above the error's own text so that
// the user reads what happened before the code's English name.
#pragma once

#include <exception>
#include <string>

#include "platform/Errors.h"

namespace salvor {

// One line saying, in Portuguese, what the error means for the user ("O arquivo está incompleto
// ou danificado." for "Read beyond end of file").
std::string ExplainError(const TFileError& error);

// The whole message of an error that ended an operation: for a file error its explanation, its
// text and the file concerned, one per line; for any other error its text.
std::string ErrorMessage(const std::exception& error);

}  // namespace salvor
