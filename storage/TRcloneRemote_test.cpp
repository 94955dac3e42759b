// Remote destinations against real servers on 127.0.0.1 (rclone's own SFTP and WebDAV servers)
// and a remote of type local: listing, uploads checked and replaced, reads by ranges, renames and
// deletes; objects cut short on the server, uploads that arrive wrong, and servers that are
// killed or stop answering.
#include "storage/TRcloneRemote.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "platform/ChildProcess.h"
#include "storage/RemoteError.h"
#include "tests/support/RcloneServers.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

using test::TRcloneServers;
using test::TServedRemote;

// Fills size bytes from a multiply-add recurrence on a 32-bit state, keeping the high byte of each
// step because the low bits of such a recurrence repeat with short periods; each seed gives its
// own reproducible content, so different seeds make files of equal size that differ.
std::string Pattern(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  uint32_t x = seed;
  for (char& c : bytes) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return bytes;
}

// The text of the TRemoteError that f throws; "(no error)" when it throws none.
template <typename F>
std::string ErrorOf(F f) {
  // Only TRemoteError is caught: any other exception escapes and fails the test, so a check on the
  // returned text also checks the type thrown.
  try {
    f();
  } catch (const TRemoteError& e) {
    return e.what();
  }
  return "(no error)";
}

std::string ReadAll(const TRcloneRemote& remote, const std::string& name, uint64_t offset,
                    uint64_t count) {
  std::string got;
  // ReadRange may call the sink several times, once per block, so the blocks are appended in order
  // to rebuild the range.
  remote.ReadRange(name, offset, count,
                   [&](const char* data, size_t size) { got.append(data, size); });
  return got;
}

// Each object becomes "name size" and the list is sorted, because List keeps rclone's order, which
// tests must not depend on.
std::vector<std::string> Listed(const TRcloneRemote& remote) {
  std::vector<std::string> names;
  for (const TRemoteObject& o : remote.List()) {
    names.push_back(o.Name + " " + std::to_string(o.Size));
  }
  std::sort(names.begin(), names.end());
  return names;
}

class TRcloneRemoteTest : public ::testing::Test {
 protected:
  // One set of servers for the whole suite, started before its first test and stopped after its
  // last; tests keep apart through their folders.
  static void SetUpTestSuite() { servers_ = std::make_unique<TRcloneServers>(); }
  static void TearDownTestSuite() { servers_.reset(); }

  // The remote's folder for this test (one per test, so that tests share the servers).
  static std::string Folder() {
    // The running test's name is its folder, so two tests never see each other's objects on the
    // shared servers.
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  static TRcloneRemote RemoteOf(TServedRemote kind, TRcloneOptions options = {}) {
    return TRcloneRemote(ParseRcloneDestination(servers_->Destination(kind, Folder())), options);
  }
  static std::string Served(TServedRemote kind, const std::string& name) {
    return servers_->ServedPath(kind, Folder()) + "/" + name;
  }

  test::TTempDir local_;
  static std::unique_ptr<TRcloneServers> servers_;
};
// Definition of the static member; it stays null outside the suite's lifetime.
std::unique_ptr<TRcloneServers> TRcloneRemoteTest::servers_;

TEST_F(TRcloneRemoteTest, TheConfiguredRemotesAreListed) {
  ASSERT_TRUE(TRcloneRemote::Present());
  std::vector<std::string> names = TRcloneRemote::ListRemotes();
  std::sort(names.begin(), names.end());
  // The three remotes the test servers put into the configuration; sorted first, since listremotes
  // gives its own order.
  EXPECT_EQ(names, (std::vector<std::string>{"local-test", "sftp-test", "webdav-test"}));
  // The configuration holds the servers' (obscured) passwords: readable by its owner only.
  struct stat st;
  ASSERT_EQ(::stat(servers_->ConfigFile().c_str(), &st), 0);
  // Only the permission bits are compared, so the file type bits in st_mode do not matter.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(TRcloneRemoteTest, AnEmptyOrMissingFolderListsNothing) {
  for (TServedRemote kind : TRcloneServers::All()) {
    SCOPED_TRACE(TRcloneServers::RemoteName(kind));
    ::mkdir(servers_->ServedPath(kind, Folder()).c_str(), 0700);
    const TRcloneRemote empty = RemoteOf(kind);
    EXPECT_TRUE(empty.List().empty());
    EXPECT_FALSE(empty.Stat("V.ZPV").has_value());
    const TRcloneRemote missing(
        ParseRcloneDestination(servers_->Destination(kind, Folder() + "/nao/existe")));
    EXPECT_TRUE(missing.List().empty());
    EXPECT_FALSE(missing.Stat("V.ZPV").has_value());
  }
}

TEST_F(TRcloneRemoteTest, AnUploadIsListedReadByRangesRenamedAndDeleted) {
  const size_t kSize = 100000;
  const std::string bytes = Pattern(kSize, 7);
  test::WriteFile(local_ / "volume", bytes);
  for (TServedRemote kind : TRcloneServers::All()) {
    SCOPED_TRACE(TRcloneServers::RemoteName(kind));
    const TRcloneRemote remote = RemoteOf(kind);
    // Upload checks the object itself; the listing, the served file and Stat then confirm it from
    // three sides.
    remote.Upload(local_ / "volume", "V.tmp");
    EXPECT_EQ(Listed(remote), (std::vector<std::string>{"V.tmp 100000"}));
    EXPECT_TRUE(test::ReadFile(Served(kind, "V.tmp")) == bytes);
    const std::optional<TRemoteObject> stated = remote.Stat("V.tmp");
    ASSERT_TRUE(stated.has_value());
    EXPECT_EQ(stated->Size, kSize);

    struct Range {
      uint64_t offset, count;
    } ranges[] = {{0, 10}, {50000, 1234}, {kSize - 10, 10}};
    for (const Range& r : ranges) {
      EXPECT_TRUE(ReadAll(remote, "V.tmp", r.offset, r.count) == bytes.substr(r.offset, r.count))
          << r.offset << "+" << r.count;
    }
    // Past the end (WebDAV refuses a range that begins there, the others give fewer bytes): an
    // error that names the remote and the object.
    const Range past[] = {{kSize - 5, 10}, {kSize, 1}};
    for (const Range& r : past) {
      // Both ranges reach past the end: one starts 5 bytes before it and asks for 10, the other
      // starts exactly at it.
      const std::string error = ErrorOf([&] { ReadAll(remote, "V.tmp", r.offset, r.count); });
      EXPECT_NE(error.find(remote.Destination().Text()), std::string::npos) << error;
      EXPECT_NE(error.find("V.tmp"), std::string::npos) << error;
      EXPECT_NE(error.find("mais curto"), std::string::npos) << error;
    }

    remote.Rename("V.tmp", "V.ZPV");
    EXPECT_EQ(Listed(remote), (std::vector<std::string>{"V.ZPV 100000"}));
    EXPECT_TRUE(ReadAll(remote, "V.ZPV", 3, 300) == bytes.substr(3, 300));
    // After the rename the old name must be gone, and reading it must give the missing-object
    // error rather than empty data.
    const std::string missing = ErrorOf([&] { ReadAll(remote, "V.tmp", 0, 1); });
    EXPECT_NE(missing.find("não existe"), std::string::npos) << missing;

    remote.Delete("V.ZPV");
    EXPECT_TRUE(remote.List().empty());
    EXPECT_FALSE(test::Exists(Served(kind, "V.ZPV")));
    remote.Delete("V.ZPV");  // already gone: nothing to do
  }
}

TEST_F(TRcloneRemoteTest, AnUploadLargerThanAMegabyteArrivesWhole) {
  // 3 MiB plus 17 bytes, so the upload and the read cross several blocks and end on a partial one.
  const std::string bytes = Pattern((3 << 20) + 17, 11);
  test::WriteFile(local_ / "big", bytes);
  for (TServedRemote kind : TRcloneServers::All()) {
    SCOPED_TRACE(TRcloneServers::RemoteName(kind));
    const TRcloneRemote remote = RemoteOf(kind);
    remote.Upload(local_ / "big", "BIG.001");
    EXPECT_TRUE(test::ReadFile(Served(kind, "BIG.001")) == bytes);
    EXPECT_TRUE(ReadAll(remote, "BIG.001", 0, bytes.size()) == bytes);
  }
}

// rclone skips a copy whose target has the same size and time: an upload must replace it.
TEST_F(TRcloneRemoteTest, AnUploadReplacesAnObjectOfTheSameSizeAndTime) {
  const std::string first = Pattern(5000, 1), second = Pattern(5000, 2);
  test::WriteFile(local_ / "first", first);
  test::WriteFile(local_ / "second", second);
  // Both files get the same modification time and have the same 5000-byte size, so only their
  // content tells them apart.
  const struct timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
  ::utimensat(AT_FDCWD, (local_ / "first").c_str(), times, 0);
  ::utimensat(AT_FDCWD, (local_ / "second").c_str(), times, 0);
  for (TServedRemote kind : TRcloneServers::All()) {
    SCOPED_TRACE(TRcloneServers::RemoteName(kind));
    const TRcloneRemote remote = RemoteOf(kind);
    remote.Upload(local_ / "first", "V.ZPV");
    remote.Upload(local_ / "second", "V.ZPV");
    EXPECT_TRUE(ReadAll(remote, "V.ZPV", 0, 5000) == second);
  }
}

TEST_F(TRcloneRemoteTest, AnObjectCutShortOnTheServerIsFoundByReadingItsLength) {
  const std::string bytes = Pattern(50000, 3);
  test::WriteFile(local_ / "volume", bytes);
  for (TServedRemote kind : TRcloneServers::All()) {
    SCOPED_TRACE(TRcloneServers::RemoteName(kind));
    const TRcloneRemote remote = RemoteOf(kind);
    remote.Upload(local_ / "volume", "V.002");
    ::truncate(Served(kind, "V.002").c_str(), 30000);
    const std::string error = ErrorOf([&] { ReadAll(remote, "V.002", 0, bytes.size()); });
    EXPECT_NE(error.find("V.002"), std::string::npos) << error;
    EXPECT_NE(error.find(remote.Destination().Text()), std::string::npos) << error;
    EXPECT_NE(error.find("mais curto"), std::string::npos) << error;
    EXPECT_TRUE(ReadAll(remote, "V.002", 0, 30000) == bytes.substr(0, 30000));
  }
}

// A stand-in for rclone, first on PATH while it lives, that spoils the object of each copyto
// after the real one ran: its first byte changed, or its last bytes cut off.
class TSpoilingRclone {
 public:
  // The old PATH is kept for the destructor. The real rclone is looked up before PATH is changed,
  // so the script calls it by its full path and never itself.
  TSpoilingRclone(const test::TTempDir& dir, const std::string& served, bool cut)
      : old_path_(EnvironmentValue("PATH")) {
    // With cut, the last 3 bytes are removed; otherwise one byte is written at offset 0 and the
    // file keeps its length, so only a hash or a byte-for-byte comparison can find it.
    const std::string spoil =
        cut ? "truncate -s -3 \"" + served + "\""
            : "printf Z | dd of=\"" + served + "\" bs=1 seek=0 conv=notrunc status=none";
    // For copyto the script runs the real rclone, passes on its failure, and spoils the object
    // only after a successful copy; every other command goes straight to the real rclone through
    // exec, so the checks that follow the upload see the spoiled object.
    test::WriteFile(dir / "bin/rclone",
                    "#!/bin/sh\n"
                    "if [ \"$1\" = copyto ]; then\n  \"" +
                        FindProgram("rclone") + "\" \"$@\" || exit $?\n  " + spoil +
                        "\n  exit 0\nfi\nexec \"" + FindProgram("rclone") + "\" \"$@\"\n");
    ::chmod((dir / "bin/rclone").c_str(), 0700);
    ::setenv("PATH", (dir / "bin:" + old_path_).c_str(), 1);
  }
  // Puts the old PATH back, so commands run after this object is gone use the real rclone.
  ~TSpoilingRclone() { ::setenv("PATH", old_path_.c_str(), 1); }

 private:
  std::string old_path_;
};

TEST_F(TRcloneRemoteTest, AnUploadThatDoesNotCheckIsDeletedAndThrows) {
  const std::string bytes = Pattern(20000, 5);
  test::WriteFile(local_ / "volume", bytes);
  for (bool cut : {false, true}) {
    for (TServedRemote kind : TRcloneServers::All()) {
      SCOPED_TRACE(std::string(TRcloneServers::RemoteName(kind)) + (cut ? " cut" : " changed"));
      const TRcloneRemote remote = RemoteOf(kind);
      std::string error;
      {
        // The scope ends right after the upload, so the spoiling wrapper affects only that one
        // call and no later iteration.
        TSpoilingRclone spoiling(local_, Served(kind, "V.tmp"), cut);
        error = ErrorOf([&] { remote.Upload(local_ / "volume", "V.tmp"); });
      }
      EXPECT_NE(error.find("não confere"), std::string::npos) << error;
      EXPECT_NE(error.find("V.tmp"), std::string::npos) << error;
      EXPECT_NE(error.find(remote.Destination().Text()), std::string::npos) << error;
      // The upload that failed its check must have been removed from the server as well as
      // reported.
      EXPECT_FALSE(test::Exists(Served(kind, "V.tmp")));
    }
  }
}

TEST_F(TRcloneRemoteTest, ObjectNamesOutsideTheFolderAreRefused) {
  const TRcloneRemote remote = RemoteOf(TServedRemote::Local);
  test::WriteFile(local_ / "volume", "x");
  // Empty, dot, dot-dot, a sub-path, a path that climbs out of the folder, and a control
  // character.
  for (const char* name : {"", ".", "..", "a/b", "../V.ZPV", "a\nb"}) {
    SCOPED_TRACE(name);
    // Every operation that takes an object name must refuse each of these with the same error;
    // Rename is given the bad name as its source.
    for (const std::string& error :
         {ErrorOf([&] { remote.Upload(local_ / "volume", name); }),
          ErrorOf([&] { ReadAll(remote, name, 0, 1); }), ErrorOf([&] { remote.Stat(name); }),
          ErrorOf([&] { remote.Delete(name); }), ErrorOf([&] { remote.Rename(name, "V"); })}) {
      EXPECT_NE(error.find("Nome de objecto inválido"), std::string::npos) << error;
    }
  }
}

// Servers of their own, as these tests kill or stop them.
class TRcloneFaultTest : public ::testing::Test {
 protected:
  // Each test has its own servers, made and destroyed with the fixture, so killing or freezing one
  // never reaches another test.
  TRcloneRemote RemoteOf(TServedRemote kind, TRcloneOptions options) {
    return TRcloneRemote(ParseRcloneDestination(servers_.Destination(kind, "copias")), options);
  }
  test::TTempDir local_;
  TRcloneServers servers_;
};

TEST_F(TRcloneFaultTest, AKilledServerGivesErrorsNamingTheRemote) {
  test::WriteFile(local_ / "volume", Pattern(1000, 9));
  // One attempt a command and a request: what is checked is the error, not rclone's patience.
  TRcloneOptions options;
  // One attempt per command and per request, so each operation fails quickly once the server is
  // gone.
  options.Retries = 1;
  options.LowLevelRetries = 1;
  // The local remote has no server to kill, so only SFTP and WebDAV are tried.
  for (TServedRemote kind : {TServedRemote::Sftp, TServedRemote::Webdav}) {
    SCOPED_TRACE(TRcloneServers::RemoteName(kind));
    const TRcloneRemote remote = RemoteOf(kind, options);
    remote.Upload(local_ / "volume", "V.ZPV");
    servers_.Kill(kind);
    struct Operation {
      const char* name;
      std::function<void()> run;
      // For list the object is empty, and find of an empty string always returns 0, so for that
      // operation only the remote's name is checked.
      const char* object;
    } operations[] = {
        {"list", [&] { remote.List(); }, ""},
        {"stat", [&] { remote.Stat("V.ZPV"); }, "V.ZPV"},
        {"read", [&] { ReadAll(remote, "V.ZPV", 0, 1000); }, "V.ZPV"},
        {"upload", [&] { remote.Upload(local_ / "volume", "V.001"); }, "V.001"},
        {"rename", [&] { remote.Rename("V.ZPV", "V.OLD"); }, "V.ZPV"},
        {"delete", [&] { remote.Delete("V.ZPV"); }, "V.ZPV"},
    };
    for (const Operation& op : operations) {
      const std::string error = ErrorOf(op.run);
      EXPECT_NE(error.find(remote.Destination().Text()), std::string::npos)
          << op.name << ": " << error;
      EXPECT_NE(error.find(op.object), std::string::npos) << op.name << ": " << error;
    }
    // Nothing was changed by the failed operations, and the remote answers again.
    servers_.Restart(kind);
    EXPECT_EQ(Listed(remote), (std::vector<std::string>{"V.ZPV 1000"}));
  }
}

TEST_F(TRcloneFaultTest, AServerThatStopsAnsweringEndsInTheInactivityTime) {
  TRcloneOptions options;
  // 1.5 s instead of the default 120 s, so the frozen server is given up on quickly through the
  // idle limit and not through rclone's own timeouts.
  options.IdleTimeoutMs = 1500;
  for (TServedRemote kind : {TServedRemote::Sftp, TServedRemote::Webdav}) {
    SCOPED_TRACE(TRcloneServers::RemoteName(kind));
    const TRcloneRemote remote = RemoteOf(kind, options);
    servers_.Freeze(kind);
    const std::string error = ErrorOf([&] { remote.Stat("V.ZPV"); });
    // The server is thawed before the checks, so the next iteration and the teardown find it
    // running.
    servers_.Thaw(kind);
    EXPECT_NE(error.find(remote.Destination().Text()), std::string::npos) << error;
    EXPECT_NE(error.find("não respondeu"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace salvor
