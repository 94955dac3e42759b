// salvor-cli schedule and backup --scheduled from the outside, with fake systemctl, crontab and
// notify-send programs on PATH and the user's configuration and state in a temporary place.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <sstream>

#include "platform/Cp1252.h"
#include "platform/IniFile.h"
#include "schedule/RunLog.h"
#include "tests/support/BackupTestSupport.h"
#include "tests/support/ScheduleTestSupport.h"

namespace salvor::test {
namespace {

// Substring test used throughout, since most outputs carry times or paths that are checked only in
// part.
bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class ScheduleCliTest : public TBackupTest {
 protected:
  void SetUp() override {
    TBackupTest::SetUp();
    // "um ficheiro" is 11 bytes, which is why the first scheduled run logs one file and 11 bytes.
    WriteFile(Src("a.txt"), "um ficheiro");
  }
  // A definition in a folder whose name has blanks and accents (UTF-8 path).
  std::string Definition(const TDefinitionRecipe& recipe) {
    // The blanks and accents in the folder make every installed command depend on the quoting of
    // the definition path.
    const std::string path = root_ / "Cópias de segurança/diário.zdf";
    std::filesystem::create_directories(root_ / "Cópias de segurança");
    WriteDefinition(FromUtf8(path), recipe);
    return path;
  }
  TDefinitionRecipe DisketteRecipe() const {
    TDefinitionRecipe recipe = Recipe();
    recipe.destination = "A:";
    // The refusal tests expect this recipe to be rejected with the diskettes message, both when
    // scheduling and when run with --scheduled.
    recipe.options = 1 + 16;
    return recipe;
  }
  // An encrypted definition (its password is another part's business).
  std::string EncryptedDefinition() {
    TDefinitionRecipe recipe = Recipe();
    recipe.format = "full";
    const std::string path = Definition(recipe);
    TIniFile ini(FromUtf8(path));
    // Marks the definition as encrypted directly in its file. Commit writes it out before the CLI
    // reads it.
    ini.WriteInteger("Info", "Encryption", 1);
    ini.WriteString("Info", "Id", "0123456789abcdef0123456789abcdef");
    ini.Commit();
    return path;
  }
  std::vector<TRunRecord> Log(const TScheduleSandbox& box) const {
    std::vector<TRunRecord> records;
    const std::string file = box.StateDir() + "/salvor/runs.log";
    // No log file means no run was recorded, giving an empty list rather than a failure.
    if (!Exists(file)) return records;
    std::istringstream in(ReadFile(file));
    std::string line;
    while (std::getline(in, line)) {
      TRunRecord r;
      // A line that does not parse fails the test but is still appended, so the size checks see
      // it.
      EXPECT_TRUE(ParseRunRecordLine(line, r)) << line;
      records.push_back(r);
    }
    return records;
  }
};

TEST_F(ScheduleCliTest, ATimerIsInstalledListedAndRemoved) {
  TScheduleSandbox box({.systemd = true});
  const std::string def = Definition(Recipe());
  TRunResult r = RunCli({"schedule", def, "--weekly", "sáb", "02:30"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(Has(r.err, "Agendado (systemd): semanalmente, sáb às 02:30")) << r.err;
  const std::vector<std::string> units = ListDir(box.UnitDir());
  // Index 0 is read as the service and index 1 as the timer, so this relies on the order ListDir
  // returns them.
  ASSERT_EQ(units.size(), 2u);
  const std::string timer = ReadFile(box.UnitDir() + "/" + units[1]);
  // "sáb" becomes "Sat", and 02:30 becomes 02:30:00 in the timer's calendar expression.
  EXPECT_TRUE(Has(timer, "OnCalendar=Sat *-*-* 02:30:00\n")) << timer;
  const std::string service = ReadFile(box.UnitDir() + "/" + units[0]);
  // Both the CLI path and the definition are double-quoted because the definition path has blanks.
  EXPECT_TRUE(Has(service, "ExecStart=\"" + std::string(SALVOR_CLI_PATH) + "\" backup \"" + def +
                               "\" --scheduled\n"))
      << service;

  r = RunCli({"schedule", "--list"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // The next run time changes with the clock, so only the part up to "próxima: " is compared.
  EXPECT_TRUE(Has(r.out, def + ": semanalmente, sáb às 02:30 (systemd); próxima: ")) << r.out;
  // Nothing has run yet, so the last result reads "nunca".
  EXPECT_TRUE(Has(r.out, "; última: nunca\n")) << r.out;

  r = RunCli({"schedule", def, "--off"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(ListDir(box.UnitDir()).empty());
  const std::vector<std::string> calls = box.Calls();
  // Removal must stop and disable the timer unit by the same name it was installed under.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "systemctl --user disable --now " + units[1]),
            calls.end());
  EXPECT_TRUE(Has(RunCli({"schedule", "--list"}).err, "Nenhuma definição está agendada."));
}

TEST_F(ScheduleCliTest, ACrontabEntryIsInstalledAndRemoved) {
  TScheduleSandbox box({.crontab = true});
  // An unrelated crontab line that must survive both the install and the removal unchanged.
  box.SetCrontab("0 * * * * /usr/bin/uptime\n");
  const std::string def = Definition(Recipe());
  TRunResult r = RunCli({"schedule", def, "--monthly", "5", "23:00"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The entry is a marker comment naming the definition, then "0 23 5 * *" (minute 0, hour 23, day
  // 5) with single-quoted paths.
  EXPECT_EQ(box.Crontab(), "0 * * * * /usr/bin/uptime\n# salvor-definition: " + def +
                               "\n0 23 5 * * '" + SALVOR_CLI_PATH + "' backup '" + def +
                               "' --scheduled\n");
  EXPECT_TRUE(Has(RunCli({"schedule", "--list"}).out, "mensalmente, dia 5 às 23:00 (cron)"));
  EXPECT_EQ(RunCli({"schedule", def, "--off"}).exit_code, 0);
  EXPECT_EQ(box.Crontab(), "0 * * * * /usr/bin/uptime\n");
}

TEST_F(ScheduleCliTest, WrongUsageExitsTwo) {
  TScheduleSandbox box({.systemd = true});
  const std::string def = Definition(Recipe());
  // Cases cover no action, a missing or bad time (25:00), an unknown or timeless weekday, day 31
  // and a non-numeric day, two actions, an unknown option, and a second positional argument.
  const std::vector<std::vector<std::string>> cases = {
      {"schedule"},
      {"schedule", def},
      {"schedule", def, "--daily"},
      {"schedule", def, "--daily", "25:00"},
      {"schedule", def, "--weekly", "xyz", "02:00"},
      {"schedule", def, "--weekly", "seg"},
      {"schedule", def, "--monthly", "31", "02:00"},
      {"schedule", def, "--monthly", "x", "02:00"},
      {"schedule", def, "--daily", "02:00", "--off"},
      {"schedule", def, "--hourly"},
      {"schedule", def, "outro.zdf", "--off"},
  };
  for (const auto& args : cases) {
    // Printing the argument count and last argument identifies which case failed.
    EXPECT_EQ(RunCli(args).exit_code, 2) << args.size() << " " << args.back();
  }
  // No wrong usage may leave a unit behind.
  EXPECT_TRUE(ListDir(box.UnitDir()).empty());
}

TEST_F(ScheduleCliTest, RefusalsNameTheirReason) {
  {
    // With no fake systemctl or crontab there is no scheduler, so the refusal is exit 1, not a
    // usage error.
    TScheduleSandbox box({});
    const TRunResult r = RunCli({"schedule", Definition(Recipe()), "--daily", "02:00"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(Has(r.err, "Não há serviço de agendamento")) << r.err;
  }
  {
    TScheduleSandbox box({.systemd = true});
    const TRunResult r = RunCli({"schedule", Definition(DisketteRecipe()), "--daily", "02:00"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(Has(r.err, "diskettes não pode ser agendada")) << r.err;
    // The diskette refusal comes before any call to the scheduler tools.
    EXPECT_TRUE(box.Calls().empty());
    // A definition file that does not exist is also exit 1.
    EXPECT_EQ(RunCli({"schedule", root_ / "nada.zdf", "--daily", "02:00"}).exit_code, 1);
  }
}

TEST_F(ScheduleCliTest, AnEncryptedDefinitionNeedsAWayToItsPassword) {
  // The blank and the "%" in the name test how each scheduler's command escapes the password file
  // path.
  const std::string password_file = root_ / "palavra-passe 100%";
  WriteFile(password_file, "segredo\n");
  ::chmod(password_file.c_str(), 0600);
  struct TCase {
    const char* name;
    TFakeTools tools;
    std::vector<std::string> extra;  // after the schedule
    int exit_code;
    std::string err;        // a part of standard error
    std::string installed;  // a part of the service or the crontab; "" nothing installed
  };
  // systemd doubles "%" because it reads "%" as a specifier; cron needs "\%" outside the single
  // quotes because a bare "%" is special in a crontab line.
  const TCase cases[] = {
      {"without a password file", {.systemd = true}, {}, 1,
       "salvor-cli: A definição %F está cifrada: uma cópia agendada precisa da palavra-passe no "
       "porta-chaves ou de um ficheiro com ela (--password-file FICHEIRO).\n",
       ""},
      {"a password file that is not there", {.systemd = true},
       {"--password-file", root_ / "nada"}, 1,
       "salvor-cli: O ficheiro da palavra-passe não existe: " + root_ / "nada" + "\n", ""},
      {"a password file for a timer", {.systemd = true}, {"--password-file", password_file}, 0,
       "Agendado (systemd)",
       "\" --scheduled --password-file \"" + root_ / "palavra-passe 100%%" + "\"\n"},
      {"a password file for cron", {.crontab = true}, {"--password-file=" + password_file}, 0,
       "Agendado (cron)",
       "' --scheduled --password-file '" + root_ / "palavra-passe 100'\\%''\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TScheduleSandbox box(c.tools);
    const std::string def = EncryptedDefinition();
    std::vector<std::string> args = {"schedule", def, "--daily", "02:00"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const TRunResult r = RunCli(args);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    std::string err = c.err;
    // "%F" in an expected message stands for the definition path, which is only known at run time.
    if (const size_t at = err.find("%F"); at != std::string::npos) err.replace(at, 2, def);
    EXPECT_TRUE(Has(r.err, err)) << r.err;
    // The crontab and every .service file are joined so one check covers either scheduler.
    std::string installed = box.Crontab();
    for (const std::string& unit : ListDir(box.UnitDir())) {
      // Only service units carry the command; timer units are skipped by the suffix test.
      if (unit.size() > 8 && unit.substr(unit.size() - 8) == ".service") {
        installed += ReadFile(box.UnitDir() + "/" + unit);
      }
    }
    if (c.installed.empty()) {
      EXPECT_EQ(installed, "");
      continue;
    }
    EXPECT_TRUE(Has(installed, c.installed)) << installed;
    // The installed command may name the password file but must never contain the password itself.
    EXPECT_FALSE(Has(installed, "segredo"));
    // The schedule is listed as any other.
    EXPECT_TRUE(Has(RunCli({"schedule", "--list"}).out, def + ": diariamente às 02:00 ("))
        << RunCli({"schedule", "--list"}).out;
  }
  // --off with --password-file is wrong usage, exit 2.
  EXPECT_EQ(RunCli({"schedule", EncryptedDefinition(), "--off", "--password-file", password_file})
                .exit_code,
            2);
}

TEST_F(ScheduleCliTest, ScheduledRunsAreLoggedAndFailuresNotified) {
  TScheduleSandbox box({.notify = true});
  const std::string def = Definition(Recipe());
  TRunResult r = RunCli({"backup", def, "--scheduled"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // A successful scheduled run prints the first volume's name on standard output and sends no
  // notification.
  EXPECT_EQ(r.out, Out("COPIA.ZPV") + "\n");
  EXPECT_EQ(box.Notifications(), "");

  TDefinitionRecipe refused = Recipe();
  // The test expects this label to make the run fail, and the notification to name the run by its
  // label.
  refused.label = "a/b";
  Definition(refused);
  r = RunCli({"backup", def, "--scheduled"});
  EXPECT_EQ(r.exit_code, 1) << r.err;
  const std::string notified = box.Notifications();
  EXPECT_TRUE(Has(notified, "Salvor: a cópia de segurança falhou\na/b: ")) << notified;

  Definition(DisketteRecipe());
  // Input is offered on standard input, yet the diskette run must still refuse without taking it
  // as answers.
  r = RunCli({"backup", def, "--scheduled"}, "\n\n\n");
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_TRUE(Has(r.err, "diskettes")) << r.err;

  const std::vector<TRunRecord> log = Log(box);
  // Three runs give three log lines in run order, including both failures.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(ToUtf8(log[0].Definition), def);
  EXPECT_EQ(log[0].Result, "Terminado");
  EXPECT_EQ(log[0].Files, 1);
  EXPECT_EQ(log[0].Bytes, 11);
  EXPECT_EQ(ToUtf8(log[0].Text), Out("COPIA.ZPV"));
  EXPECT_EQ(log[1].Result, "Erro!");
  EXPECT_FALSE(log[1].Text.empty());
  EXPECT_EQ(log[2].Result, "Erro!");
  EXPECT_TRUE(Has(ToUtf8(log[2].Text), "diskettes")) << log[2].Text;
}

TEST_F(ScheduleCliTest, AMissingSourceFolderIsNotifiedAndTheOldArchiveKept) {
  TScheduleSandbox box({.notify = true});
  TDefinitionRecipe recipe = Recipe();
  // A section whose folder does not exist, as with a disk that is not mounted.
  recipe.sections.push_back({root_ / "desmontado", "*.*", "", 0});
  const TRunResult r = RunCli({"backup", Definition(recipe), "--scheduled"});
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_TRUE(Has(box.Notifications(), "pastas de origem em falta")) << box.Notifications();
  ASSERT_EQ(Log(box).size(), 1u);
  EXPECT_EQ(Log(box)[0].Result, "Erro!");
  EXPECT_TRUE(Has(ToUtf8(Log(box)[0].Text), root_ / "desmontado"));
  // A refused run must not write an archive.
  EXPECT_FALSE(Exists(Out("COPIA.ZPV"))) << "nothing written";

  // Allowed by hand, the run is made without them, and still notified.
  const TRunResult allowed =
      RunCli({"backup", Definition(recipe), "--scheduled", "--allow-missing"});
  EXPECT_EQ(allowed.exit_code, 0) << allowed.err;
  ASSERT_EQ(Log(box).size(), 2u);
  EXPECT_EQ(Log(box)[1].Result, "Terminado");
  EXPECT_TRUE(Has(box.Notifications(), "a cópia foi feita sem " + (root_ / "desmontado")))
      << box.Notifications();
}

// Scheduled runs keep and prune as the definition's rule says; one that fails prunes nothing
// and its notification says so.
TEST_F(ScheduleCliTest, ScheduledRunsApplyTheRuleAndAFailedOneLeavesTheEarlierBackups) {
  TScheduleSandbox box({.notify = true});
  TDefinitionRecipe recipe = Recipe();
  // Keeping the last 2 means three successful runs leave two archives.
  recipe.keep.last = 2;
  const std::string def = Definition(recipe);
  for (const char* text : {"um", "dois", "três"}) {
    WriteFile(Src("a.txt"), text);
    const TRunResult r = RunCli({"backup", def, "--scheduled"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
  }
  auto archives = [this] {
    std::vector<std::string> names = ListDir(Out());
    // Only names containing ".ZPV" count as archives.
    std::erase_if(names, [](const std::string& n) { return n.find(".ZPV") == std::string::npos; });
    return names;
  };
  const std::vector<std::string> kept = archives();
  EXPECT_EQ(kept.size(), 2u);
  EXPECT_EQ(box.Notifications(), "");

  // The source folder is gone (a disk not mounted): the run is refused and the sets stay.
  recipe.sections.push_back({root_ / "desmontado", "*.*", "", 0});
  Definition(recipe);
  const TRunResult r = RunCli({"backup", def, "--scheduled"});
  EXPECT_EQ(r.exit_code, 1) << r.err;
  // The refused run must leave exactly the same archive names.
  EXPECT_EQ(archives(), kept);
  EXPECT_TRUE(Has(box.Notifications(), "Salvor: a cópia de segurança falhou\n")) << box.Notifications();
  EXPECT_TRUE(Has(box.Notifications(), " As cópias anteriores estão intactas."))
      << box.Notifications();
}

// SIGTERM (as `systemctl stop` sends it) during a run of many files cancels it.
TEST_F(ScheduleCliTest, AnInterruptedRunIsLoggedAsCancelled) {
  TScheduleSandbox box({.notify = true});
  // A fixed seed makes the data repeatable. 300 files of 64 KiB of random bytes make the run last
  // long enough for the signal to arrive during it.
  std::mt19937 random(17);
  std::string noise(64 * 1024, '\0');
  for (int i = 0; i < 300; ++i) {
    for (char& c : noise) c = static_cast<char>(random());
    WriteFile(Src("f" + std::to_string(i) + ".bin"), noise);
  }
  const std::string def = Definition(Recipe());
  int err[2];
  ASSERT_EQ(::pipe(err), 0);
  const pid_t pid = ::fork();
  // The child sends its standard error into the pipe and execs the CLI. Exit 127 marks a failed
  // exec.
  if (pid == 0) {
    ::dup2(err[1], 2);
    ::close(err[0]);
    std::string prog = SALVOR_CLI_PATH, a = "backup", b = def, c = "--scheduled";
    char* argv[] = {prog.data(), a.data(), b.data(), c.data(), nullptr};
    ::execv(prog.c_str(), argv);
    ::_exit(127);
  }
  ::close(err[1]);
  std::string text;
  char buffer[256];
  bool sent = false;
  for (;;) {
    const ssize_t n = ::read(err[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    // The signal is sent only after the section progress appears, so it lands during the run. The
    // sent flag allows only one signal, and the loop keeps reading until end of file so the child
    // never blocks on a full pipe.
    if (!sent && Has(text, "Secção 1 de 1")) {
      ::kill(pid, SIGTERM);
      sent = true;
    }
  }
  ::close(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << text;
  // Exit code 3 is the cancelled result.
  EXPECT_EQ(WEXITSTATUS(status), 3) << text;
  const std::vector<TRunRecord> log = Log(box);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].Result, "Cancelado");
  EXPECT_TRUE(Has(box.Notifications(), "Salvor: a cópia de segurança foi cancelada\nCOPIA: "))
      << box.Notifications();
  // Anything left behind outside a "/salvor-test-" directory counts as a failure.
  for (const std::string& left : Leftovers()) {
    if (!Has(left, "/salvor-test-")) ADD_FAILURE() << "left behind: " << left;  // not the sandbox
  }
}

}  // namespace
}  // namespace salvor::test
