// The language chosen: the variable first, then the settings file, Portuguese otherwise.
#include "manager/Language.h"

#include <gtest/gtest.h>

#include <string>

#include "manager/SettingsLocation.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

// "C" is the POSIX locale name and names no language. The empty name and "english please" check
// that only a whole first part counts.
TEST(Language, NamesInEitherLanguageAndAsLocales) {
  const struct {
    const char* name;
    std::optional<TLanguage> language;
  } cases[] = {
      {"en", TLanguage::English},         {"EN", TLanguage::English},
      {"en_GB.UTF-8", TLanguage::English}, {"English", TLanguage::English},
      {"Inglês", TLanguage::English},     {"pt", TLanguage::Portuguese},
      {"pt_PT.UTF-8", TLanguage::Portuguese}, {"Português", TLanguage::Portuguese},
      {"", std::nullopt},                 {"fr", std::nullopt},
      {"C", std::nullopt},                {"english please", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(LanguageNamed(c.name), c.language) << c.name;
}

TEST(Language, TheVariableWinsThenTheSettingsThenPortuguese) {
  test::TTempDir dir;
  const std::string file = SettingsFileIn(dir.Path());
  // The settings file does not exist yet, so nothing is read from it and the default applies.
  EXPECT_EQ(LanguageChosen(nullptr, file), TLanguage::Portuguese);  // no file yet
  SaveLanguage(TLanguage::English, dir.Path());
  const struct {
    const char* variable;
    TLanguage language;
  } cases[] = {
      {nullptr, TLanguage::English}, {"", TLanguage::English},  {"xx", TLanguage::English},
      {"pt", TLanguage::Portuguese}, {"en", TLanguage::English},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LanguageChosen(c.variable, file), c.language) << (c.variable ? c.variable : "-");
  }
  // Saving keeps the lists' lines, and a name that is no language chooses nothing.
  TIniFile ini(file);
  // A line in another group, left there to check that SaveLanguage keeps it.
  ini.WriteString("BackupList", "Files", "0");
  ini.WriteString(kLanguageGroup, kLanguageKey, "Klingon");
  ini.Commit();
  // An unknown name in the file also falls through, here to the default.
  EXPECT_EQ(LanguageChosen(nullptr, file), TLanguage::Portuguese);
  SaveLanguage(TLanguage::Portuguese, dir.Path());
  EXPECT_EQ(TIniFile(file).ReadString(kLanguageGroup, kLanguageKey, ""), "Português");
  EXPECT_EQ(TIniFile(file).ReadString("BackupList", "Files", ""), "0");
}

TEST(Language, AnUnreadableSettingsFileChoosesNothing) {
  test::TTempDir dir;
  const std::string file = SettingsFileIn(dir.Path());
  // Opening a folder as the settings file fails, and that failure must be caught inside
  // LanguageChosen rather than thrown.
  CreateDirectory(file);  // a folder where the file should be
  EXPECT_EQ(LanguageChosen(nullptr, file), TLanguage::Portuguese);
  // An empty path skips the file altogether.
  EXPECT_EQ(LanguageChosen(nullptr, ""), TLanguage::Portuguese);
}

}  // namespace
}  // namespace salvor
