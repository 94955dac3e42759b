// The unit files and crontab lines of a schedule, and reading a schedule back from them.
#include "schedule/ScheduleTexts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/ChildProcess.h"
#include "platform/Cp1252.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

// Builds a job with the given schedule, passing the label and the definition through FromUtf8 as
// the functions under test take them; Cli stays ASCII and PasswordFile keeps its empty default, so
// the commands carry no password option unless a test sets one.
TScheduledJob Job(TSchedule when, const std::string& label = "DIARIO",
                  const std::string& definition = "/home/ana/Cópias de segurança/diário 100%.zdf") {
  return {FromUtf8(definition), FromUtf8(label), when, "/usr/bin/salvor-cli"};
}

// The fields are Kind, WeekDay, MonthDay, Hour, Minute: every day at 02:30, with the unused day
// fields left at 1.
const TSchedule kDaily{TScheduleKind::Daily, 1, 1, 2, 30};
// WeekDay 7 is Sunday, so the timer writes "Sun" and the crontab writes day 0; the time is 22:05.
const TSchedule kWeekly{TScheduleKind::Weekly, 7, 1, 22, 5};
// The 15th of each month at midnight, which gives "*-*-15 00:00:00" and "0 0 15 * *".
const TSchedule kMonthly{TScheduleKind::Monthly, 1, 15, 0, 0};

TEST(ScheduleTextsTest, UnitNamesEscapeTheLabelAndHashThePath) {
  struct Case {
    const char* label;
    const char* escaped;
  } cases[] = {{"DIARIO", "DIARIO"}, {"A B", "A\\x20B"}, {"CÓPIA", "C\\xc3\\x93PIA"},
               {"a-b", "a\\x2db"},   {".X", "\\x2eX"},   {"X.Y", "X.Y"},
               {"a/b", "a-b"},       {"x:_1", "x:_1"},   {"%$\\", "\\x25\\x24\\x5c"}};
  // The expected names show that "-" and a leading "." are escaped, because "/" becomes "-", while
  // an inner ".", ":" and "_" stay as they are and each byte of "Ó" is escaped on its own.
  for (const Case& c : cases) EXPECT_EQ(EscapeUnitName(FromUtf8(c.label)), c.escaped) << c.label;

  const std::string a = UnitBaseName(Job(kDaily, "A B", "/x/a.zdf"));
  const std::string b = UnitBaseName(Job(kWeekly, "A B", "/x/b.zdf"));
  // rfind at position 0 tests for a prefix: "salvor-", then the escaped label, then "-".
  EXPECT_EQ(a.rfind("salvor-A\\x20B-", 0), 0u) << a;
  // Exactly 8 characters of the path's hash follow the prefix.
  EXPECT_EQ(a.size(), std::string("salvor-A\\x20B-").size() + 8);
  EXPECT_NE(a, b);                                               // same label, another file
  EXPECT_EQ(a, UnitBaseName(Job(kMonthly, "A B", "/x/a.zdf")));  // stable for the file
  // 200 letters plus a two-byte letter: the escaped label is cut to 64 characters, so the name is
  // at most "salvor-" (7) + 64 + "-" and 8 digits (9).
  const std::string longest = UnitBaseName(Job(kDaily, std::string(200, 'x') + "é", "/x/c.zdf"));
  EXPECT_LE(longest.size(), 7u + 64u + 9u);
}

TEST(ScheduleTextsTest, TimerAndServiceForEachKind) {
  struct Case {
    TSchedule when;
    const char* calendar;
  } cases[] = {{kDaily, "*-*-* 02:30:00"},
               {kWeekly, "Sun *-*-* 22:05:00"},
               {kMonthly, "*-*-15 00:00:00"},
               {{TScheduleKind::Weekly, 1, 1, 9, 0}, "Mon *-*-* 09:00:00"}};
  for (const Case& c : cases) {
    const TScheduledJob job = Job(c.when);
    const std::string timer = TimerUnitText(job);
    // The calendar line is matched whole, between line ends, so an extra field or a different
    // seconds part would fail.
    EXPECT_NE(timer.find(std::string("\nOnCalendar=") + c.calendar + "\n"), std::string::npos)
        << timer;
    EXPECT_NE(timer.find("\nPersistent=true\n"), std::string::npos);
    EXPECT_NE(timer.find("\n[Install]\nWantedBy=timers.target\n"), std::string::npos);
    // The marker holds the definition's path as UTF-8, unchanged, with its spaces and "%".
    EXPECT_NE(timer.find("\n# salvor-definition: /home/ana/Cópias de segurança/diário 100%.zdf\n"),
              std::string::npos)
        << timer;
    TSchedule back;
    // Each text parses back to the same schedule under the defaulted equality, including the
    // unused day fields, which the cases keep at 1.
    EXPECT_TRUE(ParseOnCalendar(c.calendar, back));
    EXPECT_EQ(back, c.when) << c.calendar;
  }
  // The label holds a "%", which the unit file doubles to "%%" in Description; the "%" of the path
  // is doubled in ExecStart as well.
  const std::string service = ServiceUnitText(Job(kDaily, "A%B"));
  EXPECT_NE(service.find("\nExecStart=\"/usr/bin/salvor-cli\" backup "
                         "\"/home/ana/Cópias de segurança/diário 100%%.zdf\" --scheduled\n"),
            std::string::npos)
      << service;
  EXPECT_NE(service.find("\nDescription=Salvor: cópia de segurança A%%B\n"), std::string::npos);
  EXPECT_NE(service.find("\nType=oneshot\n"), std::string::npos);
  const std::string quoted = ServiceUnitText(Job(kDaily, "X", "/d/a\"b\\c$HOME.zdf"));
  // Inside the double-quoted path, a quote and a backslash each get a backslash and "$" is
  // doubled, so systemd passes the path literally instead of expanding HOME.
  EXPECT_NE(quoted.find(" \"/d/a\\\"b\\\\c$$HOME.zdf\" --scheduled"), std::string::npos) << quoted;
}

TEST(ScheduleTextsTest, OtherCalendarsAreNotTakenForOurs) {
  // Refused: a keyword, a time without seconds, a range of days, a day of the month above 28, an
  // hour out of range, non-zero seconds, an unknown day name and the empty text.
  for (const char* text : {"daily", "*-*-* 02:30", "Mon..Fri *-*-* 02:30:00", "*-*-31 02:30:00",
                           "*-*-* 25:00:00", "*-*-* 02:30:15", "Xyz *-*-* 02:30:00", ""}) {
    TSchedule s;
    EXPECT_FALSE(ParseOnCalendar(text, s)) << text;
  }
}

TEST(ScheduleTextsTest, CrontabLinesForEachKind) {
  struct Case {
    TSchedule when;
    const char* fields;
  } cases[] = {{kDaily, "30 2 * * * "},
               {kWeekly, "5 22 * * 0 "},
               {kMonthly, "0 0 15 * * "},
               {{TScheduleKind::Weekly, 6, 1, 1, 2}, "2 1 * * 6 "}};
  for (const Case& c : cases) {
    // The path holds a single quote and a "%", the two characters that sh and cron treat specially
    // in an entry.
    const std::vector<std::string> lines = CronLines(Job(c.when, "X", "/home/ana/it's 50%.zdf"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "# salvor-definition: /home/ana/it's 50%.zdf");
    // A single quote leaves the quoted word as '\'', and a "%" is written outside the quotes as
    // \%; cron drops that backslash, so sh gets a bare "%" between two quoted parts.
    EXPECT_EQ(lines[1], std::string(c.fields) +
                            "'/usr/bin/salvor-cli' backup '/home/ana/it'\\''s 50'\\%'.zdf' "
                            "--scheduled");
    TSchedule back;
    EXPECT_TRUE(ParseCronEntry(lines[1], back));
    EXPECT_EQ(back, c.when);
    std::string definition;
    EXPECT_TRUE(ParseMarker(lines[0], definition));
    EXPECT_EQ(ToUtf8(definition), "/home/ana/it's 50%.zdf");
  }
  // A Never schedule gives no crontab lines at all.
  EXPECT_TRUE(CronLines(Job(TSchedule{})).empty());
  TSchedule s;
  // Refused: a step, a range of days, a fixed month, and a line with only four fields.
  for (const char* line : {"*/5 * * * * x", "30 2 * * 1-5 x", "30 2 1 1 * x", "30 2 * *"}) {
    EXPECT_FALSE(ParseCronEntry(line, s)) << line;
  }
}

// The command cron hands to /bin/sh for a crontab line: the text after the five time fields, up
// to the first "%" that no backslash escapes; a backslash is taken with the character after it,
// and dropped when that character is "%".
std::string CronCommand(const std::string& line) {
  // Skips five spaces, one after each time field; CronLines writes single spaces, so this lands on
  // the opening quote of the program.
  size_t at = 0;
  for (int field = 0; field < 5; ++field) at = line.find(' ', at) + 1;
  std::string command;
  bool escaped = false;
  for (size_t i = at; i < line.size(); ++i) {
    const char c = line[i];
    if (escaped) {
      // A backslash before "%" is replaced by the "%", so "50'\%'" becomes "50'%'", while "\\"
      // keeps both of its backslashes.
      if (c == '%')
        command.back() = '%';
      else
        command += c;
      escaped = false;
    } else if (c == '\\') {
      command += c;
      escaped = true;
    } else if (c == '%') {
      break;  // the rest is the command's standard input
    } else {
      command += c;
    }
  }
  return command;
}

TEST(ScheduleTextsTest, CronHandsShTheDefinitionPathWhole) {
  const std::string sh = FindProgram("sh");
  ASSERT_FALSE(sh.empty());
  // Each path holds characters that cron or sh would act on if they were left bare: quotes, "%",
  // backslashes before and after a "%", a trailing backslash, "$", command substitution,
  // backticks, ";" and "&&".
  const char* paths[] = {
      "/home/ana/diário.zdf",
      "/home/ana/com espaços/a b.zdf",
      "/home/ana/it's.zdf",
      "/home/ana/\"aspas\".zdf",
      "/home/ana/50%.zdf",
      "/home/ana/50\\%.zdf",
      "/home/ana/\\\\%%.zdf",
      "/home/ana/$HOME $(id).zdf",
      "/home/ana/a\\b\\.zdf",
      "/home/ana/fim\\",
      "/home/ana/%",
      "/home/ana/'%'\\'%\\",
      "/home/ana/`x` ; &&.zdf",
  };
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    const std::vector<std::string> lines = CronLines(Job(kDaily, "X", path));
    ASSERT_EQ(lines.size(), 2u);
    // The command's words, as sh splits them: the program, "backup", the path, "--scheduled".
    const TChildResult r =
        RunProgram(sh, {"-c", "set -- " + CronCommand(lines[1]) + "; printf '%s|' \"$@\""}, 10000);
    // "set --" turns sh's own word splitting and quote removal into the positional parameters, and
    // printf prints each one followed by "|"; an unbalanced quote would make sh fail, and r.Err
    // would then show why.
    ASSERT_TRUE(r.Succeeded()) << r.Err;
    // Exactly four words, with the path among them byte for byte, show that the quoting survived
    // both cron's "%" handling and sh's parsing.
    EXPECT_EQ(r.Out, std::string("/usr/bin/salvor-cli|backup|") + path + "|--scheduled|");
  }
}

TEST(ScheduleTextsTest, APasswordFileOnTheCommandIsReadBackWhole) {
  const std::string sh = FindProgram("sh");
  ASSERT_FALSE(sh.empty());
  const char* paths[] = {
      "/home/ana/.senha",
      "/home/ana/com espaços/palavra-passe.txt",
      "/home/ana/it's",
      "/home/ana/\"aspas\"",
      "/home/ana/50%",
      "/home/ana/\\\\%%",
      "/home/ana/$HOME $(id)",
      "/home/ana/fim\\",
      "/home/ana/'%'\\'%\\",
      "/home/ana/x --password-file /y",
  };
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    // The definition's own path contains the option's text and a quoted word, so a reader that
    // took the first "--password-file" it found would return the wrong path.
    TScheduledJob job = Job(kWeekly, "X", "/home/ana/a --password-file 'b'.zdf");
    job.PasswordFile = FromUtf8(path);
    std::string exec_start;
    // Scans the service text line by line and keeps the last line that starts with "ExecStart=".
    for (size_t at = 0, end; (end = ServiceUnitText(job).find('\n', at)) != std::string::npos;
         at = end + 1) {
      const std::string line = ServiceUnitText(job).substr(at, end - at);
      if (line.rfind("ExecStart=", 0) == 0) exec_start = line;
    }
    // ExecPasswordFile must undo the service's double quoting and return exactly the path that was
    // set on the job.
    EXPECT_EQ(ExecPasswordFile(exec_start), job.PasswordFile) << exec_start;
    const std::vector<std::string> lines = CronLines(job);
    ASSERT_EQ(lines.size(), 2u);
    // The same holds for the crontab entry, whose quoting differs; the last case's path itself
    // contains the option's text, so the whole final word must be taken.
    EXPECT_EQ(CronPasswordFile(lines[1]), job.PasswordFile) << lines[1];
    TSchedule back;
    // The password option after --scheduled does not stop the entry's schedule from parsing.
    EXPECT_TRUE(ParseCronEntry(lines[1], back));
    EXPECT_EQ(back, kWeekly);
    // sh hands salvor-cli the path as one word after the option.
    const TChildResult r =
        RunProgram(sh, {"-c", "set -- " + CronCommand(lines[1]) + "; printf '%s|' \"$@\""}, 10000);
    ASSERT_TRUE(r.Succeeded()) << r.Err;
    // The password file comes as the fifth and sixth words, after everything the job without it
    // produces.
    EXPECT_EQ(r.Out, std::string("/usr/bin/salvor-cli|backup|/home/ana/a --password-file 'b'.zdf|"
                                 "--scheduled|--password-file|") +
                         path + "|");
  }
}

TEST(ScheduleTextsTest, ACommandWithoutAPasswordFileNamesNone) {
  // The definition's own path holds the option's text: it is no option.
  const TScheduledJob job = Job(kDaily, "X", "/home/ana/a --password-file 'b' --password-file c");
  // With no password file, the service holds no option followed by a double-quoted word; the
  // definition's text only has single quotes inside its own double-quoted word.
  EXPECT_EQ(ServiceUnitText(job).find(" --password-file \""), std::string::npos);
  const std::string service = ServiceUnitText(job);
  const size_t at = service.find("ExecStart=");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(ExecPasswordFile(service.substr(at, service.find('\n', at) - at)), "");
  EXPECT_EQ(CronPasswordFile(CronLines(job)[1]), "");
  // An opening quote with no closing one names no file, both in a service line and in a crontab
  // entry.
  EXPECT_EQ(ExecPasswordFile("ExecStart=\"/usr/bin/salvor-cli\" backup \"/a.zdf\" --scheduled "
                             "--password-file \"/aberto"),
            "");
  EXPECT_EQ(CronPasswordFile("0 2 * * * '/usr/bin/salvor-cli' backup '/a.zdf' --scheduled "
                             "--password-file '/aberto"),
            "");
}

TEST(ScheduleTextsTest, PathsThatCannotBeWrittenIntoTheTexts) {
  // A path converted from UTF-8 is accepted; relative, empty and control-character paths are
  // refused.
  EXPECT_TRUE(SchedulablePath(FromUtf8("/home/ana/diário.zdf")));
  EXPECT_FALSE(SchedulablePath("relativo.zdf"));
  EXPECT_FALSE(SchedulablePath(""));
  EXPECT_FALSE(SchedulablePath("/a\nb.zdf"));
  EXPECT_FALSE(SchedulablePath("/a\tb.zdf"));
}

// systemd's own checker on the generated units, where it is installed.
TEST(ScheduleTextsTest, SystemdAnalyzeAcceptsTheUnits) {
  const std::string analyze = FindProgram("systemd-analyze");
  // The test is skipped, not failed, on machines without systemd-analyze.
  if (analyze.empty()) GTEST_SKIP() << "systemd-analyze is not installed";
  test::TTempDir dir;
  for (const TSchedule& when : {kDaily, kWeekly, kMonthly}) {
    TScheduledJob job = Job(when, "CÓPIA X");
    // The units' ExecStart names this program instead of /usr/bin/salvor-cli.
    job.Cli = SALVOR_CLI_FOR_UNITS;
    // The base name is converted back to UTF-8 to name the files on disk.
    const std::string base = ToUtf8(UnitBaseName(job));
    test::WriteFile(dir / (base + ".service"), ServiceUnitText(job));
    test::WriteFile(dir / (base + ".timer"), TimerUnitText(job));
    // Both units are checked in one run; SYSTEMD_LOG_LEVEL=warning keeps informational lines out
    // of standard error.
    const TChildResult r =
        RunProgram(analyze, {"verify", dir / (base + ".timer"), dir / (base + ".service")}, 60000,
                   {"SYSTEMD_LOG_LEVEL=warning"});
    // Only the start is required, because the exit status can reflect the machine's own units; the
    // verdict rests on standard error.
    ASSERT_TRUE(r.Started);
    // Only complaints about these units count: the checker also looks at the machine's own.
    for (const std::string& unit : {base + ".timer", base + ".service"}) {
      EXPECT_EQ(r.Err.find(unit + ":"), std::string::npos) << r.Err;
    }
    // These texts would reveal a misspelt key or a value that is refused, whichever unit the
    // checker names.
    EXPECT_EQ(r.Err.find("Unknown key"), std::string::npos) << r.Err;
    EXPECT_EQ(r.Err.find("bad-setting"), std::string::npos) << r.Err;
  }
}

}  // namespace
}  // namespace salvor
