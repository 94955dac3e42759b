// The log of scheduled runs and desktop notifications.
#include "schedule/RunLog.h"

#include <gtest/gtest.h>

#include "platform/Cp1252.h"
#include "routines/TestCatalogue.h"
#include "schedule/Notify.h"
#include "tests/support/ScheduleTestSupport.h"

namespace salvor {
namespace {

using test::TScheduleSandbox;

// The numbers exercise the formatting: 5000000000 bytes does not fit in 32 bits, and 125 tenths
// must print as "12.5".
TRunRecord Record(const std::string& definition, const std::string& result,
                  const std::string& text) {
  TRunRecord r;
  r.When = "2026-12-08 02:30:00";
  r.Definition = FromUtf8(definition);
  r.Result = result;
  r.Files = 12;
  r.Bytes = 5000000000LL;
  r.Tenths = 125;
  r.Text = FromUtf8(text);
  return r;
}

TEST(RunLogTest, LinesRoundTripAndKeepTheirFields) {
  const TRunRecord a = Record("/home/ana/diário.zdf", "Terminado", "/copias/DIARIO.ZPV");
  EXPECT_EQ(RunRecordLine(a),
            "2026-12-08 02:30:00\t/home/ana/diário.zdf\tTerminado\t12\t5000000000\t12.5\t"
            "/copias/DIARIO.ZPV\n");
  // A tab in the definition and a line end in the text must each become a blank, keeping seven
  // fields on one line.
  const TRunRecord b = Record("/d/a\tb.zdf", "Erro!", "Disk full\n/copias/X.ZPV");
  const std::string line = RunRecordLine(b);
  EXPECT_EQ(line,
            "2026-12-08 02:30:00\t/d/a b.zdf\tErro!\t12\t5000000000\t12.5\t"
            "Disk full /copias/X.ZPV\n");
  TRunRecord back;
  // The line end is dropped before parsing, as LastRunOf does.
  ASSERT_TRUE(ParseRunRecordLine(line.substr(0, line.size() - 1), back));
  EXPECT_EQ(ToUtf8(back.Text), "Disk full /copias/X.ZPV");
  EXPECT_EQ(back.Tenths, 125);
  EXPECT_EQ(back.Bytes, 5000000000LL);
  EXPECT_TRUE(back.Failed());
  // Each line is refused, in order: empty, two fields, a count that is not a number, seconds
  // without a dot, a two-digit tenth, and an eighth field.
  for (const char* bad : {"", "a\tb", "d\tf\tTerminado\tx\t1\t0.0\tt", "d\tf\tr\t1\t1\t1\tt",
                          "d\tf\tr\t1\t1\t1.12\tt", "d\tf\tr\t1\t1\t1.0\tt\textra"}) {
    EXPECT_FALSE(ParseRunRecordLine(bad, back)) << bad;
  }
}

TEST(RunLogTest, TheLastRunOfEachDefinitionIsFound) {
  TScheduleSandbox box({});
  EXPECT_FALSE(LastRunOf("/d/a.zdf").has_value());
  AppendRunRecord(Record("/d/a.zdf", "Erro!", "Disk full"));
  AppendRunRecord(Record("/d/b.zdf", "Cancelado", ""));
  AppendRunRecord(Record("/d/a.zdf", "Terminado", "/c/A.ZPV"));
  // Junk lines and bytes that are not UTF-8, appended after the records, must be skipped rather
  // than stop the search.
  test::WriteFile(box.StateDir() + "/salvor/runs.log",
                  test::ReadFile(box.StateDir() + "/salvor/runs.log") + "lixo\n\xff\xfe\n");
  // The third record, written after the first for the same definition, wins.
  EXPECT_EQ(LastRunOf("/d/a.zdf")->Result, "Terminado");
  EXPECT_EQ(LastRunOf("/d/b.zdf")->Result, "Cancelado");
  EXPECT_FALSE(LastRunOf("/d/c.zdf").has_value());
  EXPECT_EQ(ToUtf8(RunLogFile()), box.StateDir() + "/salvor/runs.log");
}

TEST(NotifyTest, ANotificationGoesOutOnlyWithASessionBusAndAClient) {
  {
    // The sandbox records the arguments its notify-send received, one per line.
    TScheduleSandbox box({.notify = true});
    EXPECT_TRUE(NotifyDesktop(FromUtf8("Salvor: cópia falhou"), "DIARIO: Disk full"));
    EXPECT_EQ(box.Notifications(),
              "--app-name=Salvor\n--urgency=critical\n--icon=salvor\n--\nSalvor: cópia falhou\n"
              "DIARIO: Disk full\n");
  }
  {
    // A client without a session bus: nothing is run.
    TScheduleSandbox box({.notify = true, .session_bus = false});
    EXPECT_FALSE(NotifyDesktop("a", "b"));
    EXPECT_EQ(box.Notifications(), "");
  }
  {
    TScheduleSandbox box({});
    EXPECT_FALSE(NotifyDesktop("a", "b"));  // no client at all
  }
  // Quote and backslash are escaped, and the line end becomes a blank.
  EXPECT_EQ(GVariantString("a\"b\\c\nd"), "\"a\\\"b\\\\c d\"");
}

// The log keeps the Portuguese result, which the program compares; a person reads it in the
// chosen language. Any other text is shown as it is, never looked up.
TEST(RunLogTest, AResultIsShownInTheLanguageOfTheCatalogue) {
  // The second member is the text expected under the test catalogue. "Cancelado" has no entry, and
  // "Disk full" is not a result word, so both stay as they are.
  const std::pair<const char*, const char*> cases[] = {{"Terminado", "Finished"},
                                                       {"Erro!", "Error!"},
                                                       {"Cancelado", "Cancelado"},  // not in it
                                                       {"Disk full", "Disk full"},
                                                       {"", ""}};
  for (const auto& [result, portuguese] : cases) {
    EXPECT_EQ(RunResultShown(result), result) << "without a catalogue: " << result;
  }
  // The "Disk full" entry must not be used, because RunResultShown looks up only the three result
  // words.
  const test::TTestCatalogue english({{"RunLog", "Terminado", "Finished"},
                                      {"RunLog", "Erro!", "Error!"},
                                      {"RunLog", "Disk full", "Disco cheio"}});
  for (const auto& [result, shown] : cases) EXPECT_EQ(RunResultShown(result), shown) << result;
  TRunRecord finished = Record("/d/a.zdf", "Terminado", "/c/A.ZPV");
  // Failed compares the stored Portuguese word, so the chosen language cannot change it.
  EXPECT_FALSE(finished.Failed());  // the stored word, whatever the language
}

}  // namespace
}  // namespace salvor
