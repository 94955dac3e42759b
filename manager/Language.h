// Which language the program speaks: Portuguese unless SALVOR_LANG or the settings file's
// "Idioma" (group "Opcoes" of mbackup.ini, written by the main window's "Idioma" menu) asks for
// English. No Qt.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace salvor {

enum class TLanguage { Portuguese, English };

constexpr const char* kLanguageVariable = "SALVOR_LANG";
constexpr const char* kLanguageGroup = "Opcoes";
constexpr const char* kLanguageKey = "Idioma";

// The language a name stands for, in either language and case: "en", "en_GB.UTF-8", "English",
// "Inglês" give English; "pt", "pt_PT", "Português" give Portuguese; anything else none.
std::optional<TLanguage> LanguageNamed(std::string_view name);

// The name the settings file stores: "English" or "Português".
std::string LanguageName(TLanguage language);

// SALVOR_LANG when it names a language; else "Idioma" of settings_file when it names one; else
// Portuguese. A missing or unreadable settings file counts as none.
TLanguage LanguageChosen(const char* variable, const std::string& settings_file);

// LanguageChosen for this process: its SALVOR_LANG and its settings file (ExistingSettingsFile:
// nothing is made to find it).
TLanguage ChosenLanguage();

// The language the program's texts are in: Portuguese until InstallCatalogue installs another.
// Set once at start-up, before any other thread.
TLanguage LanguageInUse();
void SetLanguageInUse(TLanguage language);

// Stores the language for the next start in the settings file of settings_dir (atomically;
// every other line kept). Throws what writing the file throws.
void SaveLanguage(TLanguage language, const std::string& settings_dir);

}  // namespace salvor
