// Scheduling an encrypted definition: the password file its run is given, or the refusal that
// says what to do.
#include "schedule/ScheduleDefinition.h"

#include <gtest/gtest.h>

#include <map>

#include "definitions/TMyBackup.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "crypto/PasswordSource.h"
#include "platform/Keyring.h"
#include "tests/support/ScheduleTestSupport.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

using test::TScheduleSandbox;

// The Id under which the fake keyring keeps the password; cases use it as the definition's Id
// unless they blank it.
constexpr const char* kId = "0123456789abcdef0123456789abcdef";
// Used only to install a job that already carries a password file.
const TSchedule kDaily{TScheduleKind::Daily, 1, 1, 2, 30};

// Keyring seam answering from an in-memory map. Store always fails and Forget does nothing;
// ScheduledPasswordFile only asks whether the keyring is available and looks up a password.
class TFakeKeyring : public TKeyringSeam {
 public:
  bool available = true;
  std::map<std::string, std::string> kept;
  bool Available() override { return available; }
  std::optional<TSecretBytes> Password(const std::string& id) override {
    const auto found = kept.find(id);
    if (found == kept.end()) return std::nullopt;
    // A found entry comes back as secret bytes; an unknown id gives no value.
    return SecretFromText(found->second);
  }
  bool Store(const std::string&, const std::string&, const TSecretBytes&) override {
    return false;
  }
  void Forget(const std::string&) override {}
};

// One case: the inputs of ScheduledPasswordFile and its surroundings, with the expected answer.
struct TPasswordFileCase {
  const char* name;
  bool encrypted = true;
  std::string given{};  // --password-file; %D: the test folder
  // Decides whether %D/senha is written before the call.
  bool file_there = true;    // the given (or installed) file exists
  std::string id = kId;      // [Info] Id
  bool keyring_answers = true;
  bool keyring_holds = false;
  bool installed_with_file = false;  // a schedule with a password file is installed already
  bool cron = false;                 // cron takes the schedule (else a systemd timer)
  // Compared with the returned path or, on TSalvorError, with the error's text.
  std::string result{};  // the password file for the run, or "refusal", or an error's text
};

TEST(ScheduleDefinitionTest, AnEncryptedDefinitionNeedsItsPasswordWithoutAPerson) {
  // The text of ScheduleEncryptedRefusal for the definition path that every case uses.
  const std::string refusal = "A definição /d/cifrada.zdf está cifrada: uma cópia agendada "
                              "precisa da palavra-passe no porta-chaves ou de um ficheiro com "
                              "ela (--password-file FICHEIRO).";
  // The cases follow the order of the checks: no encryption, a given file, the keyring (not under
  // cron), an installed schedule's file, and finally a refusal.
  const TPasswordFileCase cases[] = {
      {.name = "not encrypted: nothing needed", .encrypted = false, .result = ""},
      {.name = "not encrypted: a file given is not carried",
       .encrypted = false,
       .given = "%D/senha",
       .result = ""},
      {.name = "a file given", .given = "%D/senha", .result = "%D/senha"},
      {.name = "a file given though the keyring holds it",
       .given = "%D/senha",
       .keyring_holds = true,
       .result = "%D/senha"},
      {.name = "a missing file given",
       .given = "%D/senha",
       .file_there = false,
       .result = "O ficheiro da palavra-passe não existe: %D/senha"},
      {.name = "a file whose name cannot be scheduled",
       .given = "%D/sen\nha",
       .result = "Este caminho não pode ser agendado: %D/sen\nha"},
      {.name = "the keyring holds it", .keyring_holds = true, .result = ""},
      {.name = "the keyring holds nothing", .result = refusal},
      {.name = "no keyring answers",
       .keyring_answers = false,
       .keyring_holds = true,
       .result = refusal},
      {.name = "no id to find it in the keyring by",
       .id = "",
       .keyring_holds = true,
       .result = refusal},
      {.name = "the keyring out of a cron job's reach",
       .keyring_holds = true,
       .cron = true,
       .result = "A definição /d/cifrada.zdf está cifrada e é agendada pelo cron, cujas execuções "
                 "não chegam ao porta-chaves: dê um ficheiro com a palavra-passe "
                 "(--password-file FICHEIRO)."},
      {.name = "a file given for a cron job", .given = "%D/senha", .cron = true,
       .result = "%D/senha"},
      {.name = "the installed schedule's file kept",
       .installed_with_file = true,
       .result = "%D/senha"},
      {.name = "the installed schedule's file gone",
       .file_there = false,
       .installed_with_file = true,
       .result = refusal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh sandbox for each case. crontab is always offered, while systemd is offered only when
    // the case is not a cron one.
    TScheduleSandbox box({.systemd = !c.cron, .crontab = true});
    auto in_folder = [&](std::string text) {
      // Replaces every %D, including those inside the expected error texts.
      for (size_t at; (at = text.find("%D")) != std::string::npos;) {
        text.replace(at, 2, box.Root());
      }
      return text;
    };
    const std::string file = in_folder("%D/senha");
    // The same %D/senha serves both the given-file cases and the installed-schedule cases.
    if (c.file_there) test::WriteFile(file, "segredo\n");
    TFakeKeyring keyring;
    keyring.available = c.keyring_answers;
    if (c.keyring_holds) keyring.kept[kId] = "segredo";
    TKeyringSeamScope keyring_scope(&keyring);
    if (c.installed_with_file) {
      TScheduledJob job{"/d/cifrada.zdf", "CIFRADA", kDaily, "/usr/bin/salvor-cli"};
      job.PasswordFile = file;
      // The job must install, so that the reuse path has a schedule to find.
      ASSERT_NE(InstallSchedule(job), TSchedulerKind::None);
    }
    TMyBackup definition;
    definition.Encryption = c.encrypted;
    definition.Id = c.id;
    std::string result;
    try {
      // An empty given stays "" after in_folder, meaning no --password-file.
      result = ScheduledPasswordFile(definition, "/d/cifrada.zdf", in_folder(c.given));
    } catch (const TSalvorError& e) {
      // Errors are compared as text, so the expected strings are the untranslated Portuguese
      // messages.
      result = e.what();
    }
    EXPECT_EQ(result, in_folder(c.result));
  }
}

}  // namespace
}  // namespace salvor
