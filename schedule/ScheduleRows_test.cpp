// The rows of the "Agendamentos" window made from schedule statuses and definition files.
#include "schedule/ScheduleRows.h"

#include <gtest/gtest.h>

#include "routines/Wrotinas.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

// 8 December 2026 (a Tuesday) at 21:30, local time.
std::time_t Tuesday2130() {
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 give December 2026.
  std::tm local{};
  local.tm_year = 126;
  local.tm_mon = 11;
  local.tm_mday = 8;
  local.tm_hour = 21;
  local.tm_min = 30;
  // -1 lets mktime decide whether daylight saving applies, so the result is 21:30 on the local
  // clock in any season.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

// Writes a minimal definition whose [Info] Title is `title`. An empty title gives the case where
// the row falls back to the file name.
std::string Definition(const test::TTempDir& dir, const std::string& name,
                       const std::string& title) {
  const std::string file = dir / name;
  test::WriteFile(file, "[Info]\r\nTitle=" + title +
                            "\r\nAuthor=Ana\r\nDate=37622\r\nLabel=X\r\nSections=0\r\n");
  return file;
}

TRunRecord Record(const std::string& result, const std::string& text) {
  // The log time 2026-12-07 is a Monday, so every row with a record shows "Seg, 07/Dez/2026,
  // 02:30:05".
  return {"2026-12-07 02:30:05", "", result, 3, 30, 5, text};
}

TEST(ScheduleRowsTest, EachScheduleGivesItsRowInTheOrderOfTheNames) {
  // The expected texts use Portuguese day and month names, so those names are installed before any
  // row is made.
  InstallPortugueseNames();
  test::TTempDir dir;
  const std::string contas = Definition(dir, "a.zdf", "Contas");
  const std::string casa = Definition(dir, "b.zdf", "Casa");
  const std::string untitled = Definition(dir, "c.zdf", "");
  // Never written, so its row takes the file name followed by "(ficheiro em falta)".
  const std::string gone = dir / "perdida.zdf";
  const TSchedule daily{TScheduleKind::Daily, 1, 1, 21, 30};
  const TSchedule weekly{TScheduleKind::Weekly, 2, 1, 2, 30};

  std::map<std::string, TScheduleStatus> statuses;
  statuses[contas] = {daily,
                      TSchedulerKind::Systemd,
                      Tuesday2130(),
                      Record("Erro!", "Disk full: /copias/X.ZPV"),
                      "",
                      false};
  // A non-empty NotRunning reason makes Next "não vai correr: " + that reason and sets WillNotRun,
  // even though a next time is given.
  statuses[casa] = {weekly,
                    TSchedulerKind::Cron,
                    Tuesday2130(),
                    Record("Terminado", "/c/X.ZPV"),
                    "o serviço cron não está a correr: inicie-o com 'sudo service cron start'",
                    false};
  statuses[untitled] = {daily, TSchedulerKind::Systemd, Tuesday2130(), std::nullopt, "", false};
  // Next 0 means no next run, which the row shows as "?".
  statuses[gone] = {daily, TSchedulerKind::Systemd, 0, Record("Cancelado", ""), "", false};

  const std::vector<TScheduleRow> rows = ScheduleRows(statuses);
  ASSERT_EQ(rows.size(), 4u);
  // The order is not byte order: 'c.zdf' comes before 'Casa' because, ignoring case, '.' sorts
  // before 'a'. Both "Erro!" and "Cancelado" set LastFailed, and a status with no record gives
  // "nunca" and an empty LastTime.
  struct Expected {
    std::string definition, name, when, next;
    bool will_not_run;
    std::string last_time, last_result;
    bool last_failed;
  } expected[] = {
      {untitled, "c.zdf", "diariamente às 21:30", "Ter, 08/Dez/2026, 21:30:00", false, "", "nunca",
       false},
      {casa, "Casa", "semanalmente, ter às 02:30",
       "não vai correr: o serviço cron não está a correr: inicie-o com 'sudo service cron start'",
       true, "Seg, 07/Dez/2026, 02:30:05", "Terminado", false},
      {contas, "Contas", "diariamente às 21:30", "Ter, 08/Dez/2026, 21:30:00", false,
       "Seg, 07/Dez/2026, 02:30:05", "Erro!: Disk full: /copias/X.ZPV", true},
      {gone, "perdida.zdf (ficheiro em falta)", "diariamente às 21:30", "?", false,
       "Seg, 07/Dez/2026, 02:30:05", "Cancelado", true},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const TScheduleRow& row = rows[i];
    const Expected& e = expected[i];
    // Each message carries `i`, so a failure names the row.
    EXPECT_EQ(row.Definition, e.definition) << i;
    EXPECT_EQ(row.Name, e.name) << i;
    EXPECT_EQ(row.When, e.when) << i;
    EXPECT_EQ(row.Next, e.next) << i;
    EXPECT_EQ(row.WillNotRun, e.will_not_run) << i;
    EXPECT_EQ(row.LastTime, e.last_time) << i;
    EXPECT_EQ(row.LastResult, e.last_result) << i;
    EXPECT_EQ(row.LastFailed, e.last_failed) << i;
  }
}

TEST(ScheduleRowsTest, ALogTimeIsShownAsTheListsShowTimes) {
  InstallPortugueseNames();
  // Valid times are rewritten with their weekday (2027-01-01 is a Friday, "Sex"). A month or hour
  // out of range, trailing characters, a word and the empty string all come back as written.
  const std::pair<std::string, std::string> cases[] = {
      {"2026-12-08 02:30:00", "Ter, 08/Dez/2026, 02:30:00"},
      {"2027-01-01 00:00:59", "Sex, 01/Jan/2027, 00:00:59"},
      {"2026-13-08 02:30:00", "2026-13-08 02:30:00"},  // no such month: shown as written
      {"2026-12-08 25:30:00", "2026-12-08 25:30:00"},
      {"2026-12-08 02:30:00x", "2026-12-08 02:30:00x"},
      {"ontem", "ontem"},
      {"", ""},
  };
  for (const auto& [log_time, shown] : cases) EXPECT_EQ(LogTimeShown(log_time), shown) << log_time;
}

}  // namespace
}  // namespace salvor
