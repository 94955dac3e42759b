// salvor-cli's help, usage lines and messages in the language chosen: Portuguese unless
// SALVOR_LANG or "Idioma" in the settings file asks for English.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "manager/Language.h"
#include "manager/SettingsLocation.h"
#include "tests/support/TestSupport.h"

namespace salvor::test {
namespace {

// True when part occurs anywhere in text; an empty part always matches.
bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// VariablePortuguese also writes Idioma=English in the settings, so that case checks that the
// variable overrides the settings file.
enum class TChoice { None, VariableEnglish, VariablePortuguese, SettingsEnglish };

// Runs salvor-cli with the language chosen as choice, its settings in a folder of its own (so
// that neither the user's SALVOR_LANG nor their settings file count).
class HelpCliTest : public ::testing::Test {
 protected:
  // Every run points the settings folder variable at settings_, so the user's own settings file
  // never counts.
  TRunResult Run(const std::vector<std::string>& args, TChoice choice) {
    std::vector<std::string> env = {std::string(kSettingsDirVariable) + "=" + settings_.Path()};
    // putenv without "=" removes the variable.
    env.push_back(kLanguageVariable);
    // The assignment comes after the bare name, so it replaces the cleared inherited value.
    if (choice == TChoice::VariableEnglish) env.push_back(std::string(kLanguageVariable) + "=en");
    if (choice == TChoice::VariablePortuguese) {
      env.push_back(std::string(kLanguageVariable) + "=pt_PT.UTF-8");
    }
    // The settings file is written or removed on every run because settings_ is shared by all runs
    // of one test. Without the removal, a file left by an English case would change a later case
    // that chose nothing.
    if (choice == TChoice::SettingsEnglish || choice == TChoice::VariablePortuguese) {
      // The file uses CRLF line ends and an [Opcoes] section.
      WriteFile(settings_ / kSettingsFileName, "[Opcoes]\r\nIdioma=English\r\n");
    } else {
      std::filesystem::remove(settings_ / kSettingsFileName);
    }
    return RunCli(args, "", env);
  }
  // One folder per test, removed when the fixture ends.
  TTempDir settings_;
};

struct THelpCase {
  const char* name;
  TChoice choice;
  // Each text is matched as a whole line of standard output.
  std::vector<std::string> lines;   // whole lines the help holds
  std::vector<std::string> absent;  // texts of the other language it must not hold
};

TEST_F(HelpCliTest, TheHelpSpeaksTheChosenLanguage) {
  const std::vector<std::string> portuguese = {
      "utilização: salvor-cli COMANDO ...",
      "  backup DEFINIÇÃO [--format] [--allow-missing] [--scheduled] [--jobs N] [--reread] "
      "[--password-file FICHEIRO]",
      "      lista o catálogo de uma cópia de segurança",
      "  codec compress|expand ENTRADA SAÍDA",
      "Códigos de saída: 0 feito (\"Terminado\"), 1 erro, 2 utilização errada, 3 cancelado."};
  const std::vector<std::string> english = {
      "usage: salvor-cli COMMAND ...",
      "  backup DEFINITION [--format] [--allow-missing] [--scheduled] [--jobs N] [--reread] "
      "[--password-file FILE]",
      "      lists the catalogue of a backup",
      "  codec compress|expand IN OUT",
      "Exit codes: 0 done, 1 error, 2 wrong usage, 3 cancelled."};
  // The English texts that the Portuguese help must not hold.
  const std::vector<std::string> in_portuguese = {"usage:", "Exit codes", "DEFINITION"};
  // The Portuguese texts that the English help must not hold.
  const std::vector<std::string> in_english = {"utilização", "Códigos", "DEFINIÇÃO", "cópia"};
  const THelpCase cases[] = {
      {"nothing chosen", TChoice::None, portuguese, in_portuguese},
      {"SALVOR_LANG=en", TChoice::VariableEnglish, english, in_english},
      {"Idioma=English in the settings", TChoice::SettingsEnglish, english, in_english},
      {"SALVOR_LANG=pt over Idioma=English", TChoice::VariablePortuguese, portuguese,
       in_portuguese},
  };
  for (const THelpCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TRunResult r = Run({"--help"}, c.choice);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // rfind at position 0 tests the prefix: the help must begin with "Salvor 6.0 - ".
    EXPECT_EQ(r.out.rfind("Salvor 6.0 - ", 0), 0u) << r.out;
    for (const std::string& line : c.lines) {
      // Wrapping both sides in newlines matches whole lines only. The leading "\n" lets the first
      // output line match too; a last line without a trailing newline would not match.
      EXPECT_TRUE(Has("\n" + r.out, "\n" + line + "\n")) << line << "\n" << r.out;
    }
    for (const std::string& text : c.absent) EXPECT_FALSE(Has(r.out, text)) << text;
  }
}

TEST_F(HelpCliTest, EveryCommandIsListedWithItsTextsInEitherLanguage) {
  const TRunResult portuguese = Run({"--help"}, TChoice::None);
  const TRunResult english = Run({"--help"}, TChoice::VariableEnglish);
  ASSERT_EQ(portuguese.exit_code, 0);
  ASSERT_EQ(english.exit_code, 0);
  // The lines of both helps match one for one: the command lines keep the command's name and
  // its options, and every description is said in the other language.
  auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    // The text is split at each newline. Empty lines are kept, and any text after the last newline
    // is dropped.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      out.push_back(text.substr(start, end - start));
    }
    return out;
  };
  const std::vector<std::string> pt = lines(portuguese.out), en = lines(english.out);
  // Equal counts make index i the same line in both helps.
  ASSERT_EQ(pt.size(), en.size()) << portuguese.out << english.out;
  int commands = 0;
  for (size_t i = 0; i < pt.size(); ++i) {
    // Only command lines are checked: they start with two spaces but not six, which mark
    // descriptions.
    if (pt[i].rfind("  ", 0) != 0 || pt[i].rfind("      ", 0) == 0) continue;
    ++commands;
    // The name runs from column 2 to the next space; "  codec compress|expand IN OUT" gives
    // "codec".
    const std::string name = pt[i].substr(2, pt[i].find(' ', 2) - 2);
    SCOPED_TRACE(name);
    EXPECT_EQ(en[i].rfind("  " + name + " ", 0), 0u) << en[i];
    auto options = [](const std::string& line) {
      std::vector<std::string> found;
      // Each option runs from "--" to the next space, ']' or '|'. "[--jobs N]" gives "--jobs", and
      // "--quick | --compare" gives both. The vectors are compared in order, so the two languages
      // must list options in the same order.
      for (size_t at = line.find("--"); at != std::string::npos; at = line.find("--", at + 2)) {
        found.push_back(line.substr(at, line.find_first_of(" ]|", at) - at));
      }
      return found;
    };
    EXPECT_EQ(options(pt[i]), options(en[i]));
    // A command line must be followed by its description line; asserting first keeps pt[i + 1] in
    // range.
    ASSERT_LT(i + 1, pt.size());
    EXPECT_EQ(pt[i + 1].rfind("      ", 0), 0u) << pt[i + 1];
    // The description must differ between the helps, that is, be translated.
    EXPECT_NE(pt[i + 1], en[i + 1]);
  }
  // The count is fixed, so adding or removing a command means changing this number.
  EXPECT_EQ(commands, 12);
}

struct TMessageCase {
  const char* name;
  std::vector<std::string> args;
  int exit_code;
  // The whole standard error is compared exactly, trailing newline included.
  std::string portuguese;  // the whole standard error
  std::string english;
};

TEST_F(HelpCliTest, UsageLinesAndMessagesSpeakTheChosenLanguage) {
  TTempDir dir;
  const std::string text_file = dir / "notas.txt";
  // An ordinary text file, so that list reports that it is not a backup and exits with 1.
  WriteFile(text_file, "isto não é uma cópia de segurança\n");
  const TMessageCase cases[] = {
      {"a command without its arguments",
       {"repair"},
       2,
       "utilização: salvor-cli repair PRIMEIRO_VOLUME\n",
       "usage: salvor-cli repair FIRST_VOLUME\n"},
      {"a wrong option",
       {"prune", "x.zdf", "--now"},
       2,
       "utilização: salvor-cli prune DEFINIÇÃO [--dry-run] [--password-file FICHEIRO]\n",
       "usage: salvor-cli prune DEFINITION [--dry-run] [--password-file FILE]\n"},
      {"a day of the month that not every month has",
       {"schedule", "x.zdf", "--monthly", "30", "02:00"},
       2,
       "salvor-cli: o dia do mês tem de estar entre 1 e 28 (todos os meses o têm).\n",
       "salvor-cli: the day of the month must be between 1 and 28 (every month has it).\n"},
      {"a file that is not a backup",
       {"list", text_file},
       1,
       "O ficheiro não é uma cópia de segurança Salvor.\n",
       "The file is not a Salvor backup.\n"},
  };
  for (const TMessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case runs twice, once with nothing chosen and once with SALVOR_LANG=en, and both runs
    // must give the same exit code.
    const TRunResult pt = Run(c.args, TChoice::None);
    EXPECT_EQ(pt.exit_code, c.exit_code);
    EXPECT_EQ(pt.err, c.portuguese);
    const TRunResult en = Run(c.args, TChoice::VariableEnglish);
    EXPECT_EQ(en.exit_code, c.exit_code);
    EXPECT_EQ(en.err, c.english);
  }
}

// The unknown name "cópia" must be echoed unchanged in either language.
TEST_F(HelpCliTest, AnUnknownCommandIsNamedAndTheHelpFollowsOnStandardError) {
  for (const TChoice choice : {TChoice::None, TChoice::VariableEnglish}) {
    const bool english = choice == TChoice::VariableEnglish;
    SCOPED_TRACE(english ? "English" : "Portuguese");
    const TRunResult r = Run({"cópia"}, choice);
    EXPECT_EQ(r.exit_code, 2);
    // Nothing goes to standard output; the message and the whole help go to standard error.
    EXPECT_TRUE(r.out.empty()) << r.out;
    // The message, a blank line and then the help's first line must start standard error.
    EXPECT_EQ(r.err.rfind(english ? "salvor-cli: unknown command 'cópia'\n\nSalvor 6.0 - "
                                  : "salvor-cli: comando desconhecido 'cópia'\n\nSalvor 6.0 - ",
                          0),
              0u)
        << r.err;
    EXPECT_TRUE(Has(r.err, english ? "\nusage: salvor-cli COMMAND ...\n"
                                   : "\nutilização: salvor-cli COMANDO ...\n"))
        << r.err;
  }
}

}  // namespace
}  // namespace salvor::test
