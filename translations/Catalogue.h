// The program's English catalogue (built from the .ts files beside this one and carried inside
// the executables), installed for the windows' texts and for the Qt-free code's Tr alike.
#pragma once

#include "manager/Language.h"

namespace salvor {

// Installs the catalogue of language: for English the program's own (into the application, when
// one exists, and as Tr's lookup); for Portuguese nothing, the source texts being Portuguese.
// Returns false when the catalogue cannot be loaded (the texts then stay Portuguese).
bool InstallCatalogue(TLanguage language);

}  // namespace salvor
