// Masks and directory searches.
#include "platform/DirSearch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/DosTime.h"
#include "platform/FileSystem.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

// Each row is checked on its own. The rows cover case folding, "*.*" taking names without a dot,
// "?" standing for exactly one character, and an empty mask matching only an empty name. The long
// row of "a"s against "*a*a*a*a*a*c" must fail: the matcher keeps only the last "*" as its retry
// point, so it gives up once the name runs out without a "c".
TEST(MatchesMask, Table) {
  struct TCase {
    const char* name;
    const char* mask;
    bool match;
  };
  const TCase cases[] = {
      {"report.doc", "*.doc", true},
      {"REPORT.DOC", "*.doc", true},
      {"report.docx", "*.doc", false},
      {"report.doc", "*.*", true},
      {"README", "*.*", true},
      {".hidden", "*.*", true},
      {"README", "*", true},
      {"", "*", true},
      {"a.b.c", "*.c", true},
      {"abc", "a?c", true},
      {"ac", "a?c", false},
      {"abbc", "a?c", false},
      {"~temp.doc", "~*.*", true},
      {"temp~.doc", "~*.*", false},
      {"abc", "ABC", true},
      {"abc", "abd", false},
      {"data2003.xls", "data*.xls", true},
      {"data.xls", "data*.xls", true},
      {"aXbXc", "*b*c", true},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*c", false},
      {"x", "", false},
      {"", "", true},
      {"ÇÃO.txt", "ção.*", true},
      {"file.", "*.", true},
      {"a", "??", false},
  };
  // The name and mask are printed with a failure, so a failing row can be found in the table.
  for (const auto& c : cases) {
    EXPECT_EQ(c.match, MatchesMask(c.name, c.mask)) << c.name << " / " << c.mask;
  }
}

// Every test gets a fresh temporary directory.
class DirSearchTest : public ::testing::Test {
 protected:
  // The names come back in the order the search returns, which is what the order tests compare.
  std::vector<std::string> Names(const std::string& mask, bool with_directories) {
    std::vector<std::string> names;
    for (const auto& e : FindEntries(dir_ / mask, with_directories)) names.push_back(e.Name);
    return names;
  }
  // The pointer returned points into entries_, and the next call to Find replaces that vector, so
  // the pointer must not be kept across calls.
  const TSearchEntry* Find(const std::string& name, bool with_directories = true) {
    entries_ = FindEntries(dir_ / "*", with_directories);
    for (const auto& e : entries_) {
      if (e.Name == name) return &e;
    }
    return nullptr;
  }
  test::TTempDir dir_;
  std::vector<TSearchEntry> entries_;
};

TEST_F(DirSearchTest, CaseInsensitiveOrder) {
  for (const char* name : {"b.txt", "A.txt", "c.TXT", "a2.txt", "Été.txt", "e.txt"}) {
    test::WriteFile(dir_ / name, name);
  }
  // Case is ignored, so "A.txt" comes before "a2.txt": after "a", the "." (0x2E) is lower than "2"
  // (0x32).
  const std::vector<std::string> expected = {"A.txt", "a2.txt", "b.txt",
                                             "c.TXT", "e.txt",  "Été.txt"};
  EXPECT_EQ(expected, Names("*.txt", false));
  EXPECT_EQ(expected, Names("*.*", false));
  // "B.*" takes "b.txt" because case is ignored, and leaves out "a2.txt" and the rest.
  EXPECT_EQ(std::vector<std::string>{"b.txt"}, Names("B.*", false));
}

TEST_F(DirSearchTest, SameNameInTwoCasesIsStable) {
  test::WriteFile(dir_ / "a", "1");
  test::WriteFile(dir_ / "A", "2");
  // The two names are equal when case is ignored, yet they come out in one fixed order, the
  // upper-case one first.
  EXPECT_EQ((std::vector<std::string>{"A", "a"}), Names("*", false));
}

// Builds one entry of each kind the search must tell apart. The two links that point at each other
// cannot be followed, so the search treats them like a dangling link and leaves them out.
TEST_F(DirSearchTest, OnlyRegularFilesAndLinksToThem) {
  test::WriteFile(dir_ / "file", "12345");
  ASSERT_EQ(0, mkdir((dir_ / "sub").c_str(), 0755));
  ASSERT_EQ(0, mkfifo((dir_ / "fifo").c_str(), 0600));
  ASSERT_EQ(0, symlink("file", (dir_ / "link-to-file").c_str()));
  ASSERT_EQ(0, symlink("sub", (dir_ / "link-to-dir").c_str()));
  ASSERT_EQ(0, symlink("nowhere", (dir_ / "broken").c_str()));
  ASSERT_EQ(0, symlink("link-b", (dir_ / "link-a").c_str()));  // a loop of links
  ASSERT_EQ(0, symlink("link-a", (dir_ / "link-b").c_str()));
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sock_name = dir_ / "sock";
  // sun_path has a fixed size. When the temporary path is too long, the test goes on without a
  // socket instead of failing.
  if (sock >= 0 && sock_name.size() < sizeof addr.sun_path) {
    sock_name.copy(addr.sun_path, sock_name.size());
    ASSERT_EQ(0, bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
  }

  // Only "sub" is added when directories are asked for. The FIFO, the socket, the broken link, the
  // link loop and the link to a directory are never taken.
  EXPECT_EQ((std::vector<std::string>{"file", "link-to-file"}), Names("*", false));
  EXPECT_EQ((std::vector<std::string>{"file", "link-to-file", "sub"}), Names("*", true));
  const TSearchEntry* link = Find("link-to-file");
  ASSERT_NE(nullptr, link);
  // A link is reported with its target's values: the target holds 5 bytes, and the link gets only
  // the archive bit.
  EXPECT_EQ(5, link->Size);
  EXPECT_EQ(kAttrArchive, link->Attr);
  if (sock >= 0) close(sock);
}

// Every kind the mask meets but does not take must appear in left_out with its reason, and only
// when the mask matches its name. "file.*" matches none of them, so the list stays empty.
TEST_F(DirSearchTest, WhatTheMaskMeetsButDoesNotTakeIsReportedByKind) {
  test::WriteFile(dir_ / "file.txt", "1");
  ASSERT_EQ(0, mkdir((dir_ / "sub").c_str(), 0755));
  ASSERT_EQ(0, mkfifo((dir_ / "fifo.txt").c_str(), 0600));
  ASSERT_EQ(0, symlink("sub", (dir_ / "link.txt").c_str()));
  ASSERT_EQ(0, symlink("nowhere", (dir_ / "broken.txt").c_str()));
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sock_name = dir_ / "sock.txt";
  ASSERT_LT(sock_name.size(), sizeof addr.sun_path);
  sock_name.copy(addr.sun_path, sock_name.size());
  ASSERT_EQ(0, bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
  const struct {
    const char* mask;
    bool with_directories;
    std::vector<std::string> taken;
    std::vector<std::pair<std::string, TLeftOutKind>> left_out;
  } cases[] = {
      {"*.txt", false, {"file.txt"},
       {{"broken.txt", TLeftOutKind::DanglingLink}, {"fifo.txt", TLeftOutKind::Fifo},
        {"link.txt", TLeftOutKind::DirectoryLink}, {"sock.txt", TLeftOutKind::Socket}}},
      {"*", true, {"file.txt", "sub"},
       {{"broken.txt", TLeftOutKind::DanglingLink}, {"fifo.txt", TLeftOutKind::Fifo}, {"link.txt", TLeftOutKind::DirectoryLink},
        {"sock.txt", TLeftOutKind::Socket}}},
      {"f*", false, {"file.txt"}, {{"fifo.txt", TLeftOutKind::Fifo}}},
      {"b*", false, {}, {{"broken.txt", TLeftOutKind::DanglingLink}}},
      {"file.*", false, {"file.txt"}, {}},  // the mask meets none of them
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    std::vector<TLeftOutEntry> left_out;
    std::vector<std::string> taken;
    for (const auto& e : FindEntries(dir_ / c.mask, c.with_directories, &left_out)) {
      taken.push_back(e.Name);
    }
    EXPECT_EQ(c.taken, taken);
    std::vector<std::pair<std::string, TLeftOutKind>> reported;
    // Only the name is compared, not the directory. The list is sorted because left_out follows
    // the order in which the directory is read, not name order.
    for (const auto& e : left_out) reported.emplace_back(NameOf(e.Path), e.Kind);
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(c.left_out, reported);
    // Without a list nothing throws, because every name here is valid UTF-8, so the same entries
    // are taken.
    EXPECT_EQ(c.taken, Names(c.mask, c.with_directories)) << "without a list, the same entries";
  }
  close(sock);
}

// A leading dot gives the hidden bit, and a missing user write bit gives read-only. Regular files
// carry the archive bit, while directories carry the directory bit instead.
TEST_F(DirSearchTest, Attributes) {
  test::WriteFile(dir_ / "plain", "abc");
  test::WriteFile(dir_ / ".hidden", "");
  test::WriteFile(dir_ / "locked", "");
  ASSERT_EQ(0, chmod((dir_ / "locked").c_str(), 0444));
  ASSERT_EQ(0, mkdir((dir_ / "sub").c_str(), 0755));
  ASSERT_EQ(0, mkdir((dir_ / ".git").c_str(), 0755));
  struct TCase {
    const char* name;
    int32_t attr;
  };
  const TCase cases[] = {{"plain", kAttrArchive},
                         {".hidden", kAttrArchive | kAttrHidden},
                         {"locked", kAttrArchive | kAttrReadOnly},
                         {"sub", kAttrDirectory},
                         {".git", kAttrDirectory | kAttrHidden}};
  for (const auto& c : cases) {
    const TSearchEntry* e = Find(c.name);
    ASSERT_NE(nullptr, e) << c.name;
    EXPECT_EQ(c.attr, e->Attr) << c.name;
  }
  EXPECT_EQ(3, Find("plain")->Size);
}

// The time must round-trip through the file system. Times outside the DOS range are clamped to its
// ends and are never wrapped.
TEST_F(DirSearchTest, TimeIsTheLastWriteClamped) {
  const std::string name = dir_ / "dated";
  test::WriteFile(name, "x");
  const int32_t when = PackDosTime({2003, 1, 8, 18, 0, 0});
  SetFileDosTime(name, when);
  EXPECT_EQ(when, Find("dated")->Time);
  SetFileDosTime(name, PackDosTime({1980, 1, 1, 0, 0, 0}));
  EXPECT_EQ(FileDosTime(name), Find("dated")->Time);

  // Before 1980 and after 2107: the ends of the range.
  struct timespec times[2] = {{0, UTIME_OMIT}, {86400 * 365, 0}};  // 1971
  // Access time is left as it is (UTIME_OMIT), and only the modification time changes.
  ASSERT_EQ(0, utimensat(AT_FDCWD, name.c_str(), times, 0));
  EXPECT_EQ(PackDosTime({1980, 1, 1, 0, 0, 0}), Find("dated")->Time);
  times[1].tv_sec = 4500000000;  // 2112
  ASSERT_EQ(0, utimensat(AT_FDCWD, name.c_str(), times, 0));
  EXPECT_EQ(PackDosTime({2107, 12, 31, 23, 59, 58}), Find("dated")->Time);
}

// Local times follow the time zone even when the same DOS time is asked for again.
TEST(DosTimeTest, LocalTimeFollowsTheTimeZone) {
  // The old TZ is saved so it can be restored at the end, and tzset is called again so later tests
  // see the original zone.
  const char* saved = std::getenv("TZ");
  const std::string before = saved ? saved : "";
  const int32_t when = PackDosTime({2003, 1, 8, 18, 0, 0});
  setenv("TZ", "UTC0", 1);
  tzset();
  const int64_t utc = UnixFromDosTime(when);
  // The repeated call is answered from the cached value and must give the same seconds.
  EXPECT_EQ(utc, UnixFromDosTime(when));
  setenv("TZ", "XYZ-2", 1);  // two hours east of UTC
  tzset();
  // The cache must notice that TZ changed. The same DOS time, read two hours east of UTC, is 7200
  // seconds earlier.
  EXPECT_EQ(utc - 7200, UnixFromDosTime(when));
  if (saved) {
    setenv("TZ", before.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

// The search covers names in several scripts and in emoji. "ф*" finds "Фото" because code points
// are folded to one case before matching.
TEST_F(DirSearchTest, AnyUtf8NameIsFound) {
  for (const char* name : {"ok", "Março", "日本.txt", "😀.jpg", "Főtanúsítvány.pem", "Фото"}) {
    test::WriteFile(dir_ / name, "");
  }
  EXPECT_EQ((std::vector<std::string>{"Főtanúsítvány.pem", "Março", "ok", "Фото", "日本.txt",
                                      "😀.jpg"}),
            Names("*", false));
  EXPECT_EQ((std::vector<std::string>{"Фото"}), Names("ф*", false));
}

// A name that is not valid UTF-8 makes the search throw when no list is given. With a list, the
// name is reported as Unstorable with its escaped form, and "ok" is still taken.
TEST_F(DirSearchTest, NamesThatAreNotUtf8FailTheSearchOrAreReported) {
  test::WriteFile(dir_ / "ok", "");
  const struct {
    const char* os_name;
    const char* shown;
  } cases[] = {
      {"\xFF\xFE", "\\xFF\\xFE"},
      {"f\xE9.txt", "f\\xE9.txt"},  // Windows-1252 "é"
  };
  for (const auto& c : cases) {
    const std::string path = dir_ / c.os_name;
    test::WriteFile(path, "");
    try {
      FindEntries(dir_ / "*", false);
      ADD_FAILURE() << "no error for " << c.shown;
    } catch (const TFileError& e) {
      EXPECT_EQ(kErrInvalidFilename, e.Code());
      EXPECT_EQ(NameOf(e.FileName()), c.shown);
    }
    std::vector<TLeftOutEntry> left_out;
    EXPECT_EQ(1u, FindEntries(dir_ / "*", false, &left_out).size());
    ASSERT_EQ(1u, left_out.size());
    EXPECT_EQ(dir_ / c.shown, left_out[0].Path);
    EXPECT_EQ(TLeftOutKind::Unstorable, left_out[0].Kind);
    // A mask that does not take the name leaves the search working.
    EXPECT_EQ(std::vector<std::string>{"ok"}, Names("o*", false));
    // The file is removed so that the next case sees only its own bad name.
    std::remove(path.c_str());
  }
}

// With any_name, names that are not valid UTF-8 are taken with their exact bytes, and nothing goes
// to left_out. The directory among them is taken only when directories are asked for.
TEST_F(DirSearchTest, AnyNameTakesNamesThatAreNotUtf8WithTheirBytes) {
  test::WriteFile(dir_ / "ok", "");
  test::WriteFile(dir_ / "f\xE9rias.txt", "");
  test::WriteFile(dir_ / "d\xFF/x", "");
  const struct {
    const char* mask;
    bool with_directories;
    std::vector<std::string> taken;
  } cases[] = {
      {"*", true, {"d\xFF", "f\xE9rias.txt", "ok"}},
      {"*", false, {"f\xE9rias.txt", "ok"}},
      {"f*.txt", false, {"f\xE9rias.txt"}},
      {"F?RIAS.*", false, {"f\xE9rias.txt"}},  // the byte is one character of the mask
      {"o*", true, {"ok"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    std::vector<TLeftOutEntry> left_out;
    std::vector<std::string> taken;
    for (const auto& e : FindEntries(dir_ / c.mask, c.with_directories, &left_out, true)) {
      taken.push_back(e.Name);
    }
    // The result is sorted here so the test compares only which names were taken, not their order.
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(c.taken, taken);
    EXPECT_TRUE(left_out.empty());
  }
}

// All three cases give an empty list without throwing. A file cannot be opened as a directory. A
// path with a NUL inside is refused before opendir, whose C string would stop at the NUL.
TEST_F(DirSearchTest, MissingOrUnreadableDirectoryGivesNothing) {
  EXPECT_TRUE(FindEntries(dir_ / "missing/*", true).empty());
  test::WriteFile(dir_ / "file", "");
  EXPECT_TRUE(FindEntries(dir_ / "file/*", true).empty());
  EXPECT_TRUE(FindEntries(std::string("bad\0dir/*", 9), true).empty());
}

// A mask without wildcards must match the whole name, ignoring case, so "exact.txt2" is left out.
TEST_F(DirSearchTest, SearchForOneName) {
  test::WriteFile(dir_ / "exact.txt", "");
  test::WriteFile(dir_ / "exact.txt2", "");
  EXPECT_EQ(std::vector<std::string>{"exact.txt"}, Names("EXACT.TXT", false));
}

}  // namespace
}  // namespace salvor
