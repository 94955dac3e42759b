// What an error means for the user, in the chosen language (Portuguese unless a catalogue says
// otherwise): the sentence that the windows and the command line show above the error's own text
// ("Disco cheio." above "Disk full"). One table for every front end.
#pragma once

#include <exception>
#include <string>

namespace salvor {

// The explanation of error; "" when its own text says it already (the program's own
// refusals and messages). For "File access denied" it says whether the file could not be read or
// written, and names it.
std::string ExplainError(const std::exception& error);

// The whole message of an error, one part per line: its explanation when it has one, its text,
// and for a file error the file concerned.
std::string ErrorMessage(const std::exception& error);

}  // namespace salvor
