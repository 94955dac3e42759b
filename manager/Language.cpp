/*
 * Works out which language the program speaks from a free-form name: first the environment
 * variable, then the settings file's key, then Portuguese by default. The language in use is kept
 * in a file-local variable with no locking, and a choice is saved back to the settings file.
 */
#include "manager/Language.h"

#include <cstdlib>
#include <exception>

#include "manager/SettingsLocation.h"
#include "platform/IniFile.h"

namespace salvor {

namespace {

// Lowers only ASCII A–Z; the bytes of UTF-8 letters such as "ê" pass through unchanged, which is
// why accented names are matched already in lower case.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

std::optional<TLanguage> LanguageNamed(std::string_view name) {
  const std::string lower = Lower(name);
  // A locale name counts by its language part: "en_GB.UTF-8" is "en".
  const std::string language = lower.substr(0, lower.find_first_of("_.@-"));
  if (language == "en" || language == "english" || language == "inglês" ||
      language == "ingles") {
    return TLanguage::English;
  }
  if (language == "pt" || language == "português" || language == "portugues" ||
      language == "portuguese" || lower == "português") {
    return TLanguage::Portuguese;
  }
  return std::nullopt;
}

std::string LanguageName(TLanguage language) {
  return language == TLanguage::English ? "English" : "Português";
}

TLanguage LanguageChosen(const char* variable, const std::string& settings_file) {
  if (variable != nullptr) {
    // A variable that names no language falls through to the settings file instead of ending the
    // search.
    if (auto named = LanguageNamed(variable)) return *named;
  }
  if (!settings_file.empty()) {
    try {
      const TIniFile ini(settings_file);
      if (auto named = LanguageNamed(ini.ReadString(kLanguageGroup, kLanguageKey, ""))) {
        return *named;
      }
    } catch (const std::exception&) {
      // An unreadable settings file chooses nothing.
    }
  }
  return TLanguage::Portuguese;
}

TLanguage ChosenLanguage() {
  return LanguageChosen(std::getenv(kLanguageVariable), ExistingSettingsFile());
}

namespace {
// Shared by LanguageInUse and SetLanguageInUse with no synchronisation.
TLanguage in_use = TLanguage::Portuguese;
}  // namespace

TLanguage LanguageInUse() { return in_use; }
void SetLanguageInUse(TLanguage language) { in_use = language; }

void SaveLanguage(TLanguage language, const std::string& settings_dir) {
  TIniFile ini(SettingsFileIn(settings_dir));
  ini.WriteString(kLanguageGroup, kLanguageKey, LanguageName(language));
  ini.Commit();
}

}  // namespace salvor
