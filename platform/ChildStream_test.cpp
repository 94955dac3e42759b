// Streaming children: input of any size fed from a descriptor or a callback and read back
// whole, a bounded error text, a child that stops reading its input, children that are silent
// too long, and callbacks that throw: in every case the child is gone when the call returns.
#include "platform/ChildStream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "platform/OwnedDescriptor.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  uint32_t x = 12345;
  for (char& c : bytes) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return bytes;
}

// A source that gives bytes in pieces of at most piece bytes.
TStreamSource SourceOf(const std::string& bytes, size_t piece) {
  auto at = std::make_shared<size_t>(0);
  return [&bytes, piece, at](char* buffer, size_t size) {
    const size_t n = std::min({size, piece, bytes.size() - *at});
    std::copy_n(bytes.data() + *at, n, buffer);
    *at += n;
    return n;
  };
}

bool ProcessIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

TEST(ChildStreamTest, InputOfAnySizeComesBackWholeThroughCat) {
  struct Case {
    size_t size;
    bool from_fd;
  } cases[] = {{0, false}, {1, false}, {65536, false},        {3 << 20, false},
               {0, true},  {7, true},  {(3 << 20) + 17, true}};
  test::TTempDir dir;
  for (const Case& c : cases) {
    const std::string bytes = Pattern(c.size);
    TStreamInput input;
    TOwnedDescriptor file;
    if (c.from_fd) {
      test::WriteFile(dir / "input", bytes);
      file.Reset(::open((dir / "input").c_str(), O_RDONLY | O_CLOEXEC));
      ASSERT_TRUE(file.IsOpen());
      input.Fd = file.Get();
    } else {
      input.Source = SourceOf(bytes, 10000);
    }
    std::string got;
    size_t blocks = 0;
    const TStreamResult r = RunProgramStreaming(
        "cat", {},
        [&](const char* data, size_t size) {
          got.append(data, size);
          ++blocks;
        },
        input, 20000);
    EXPECT_TRUE(r.Succeeded()) << c.size << " " << r.Err;
    EXPECT_EQ(r.OutBytes, c.size);
    EXPECT_TRUE(got == bytes) << c.size << " bytes, " << got.size() << " came";
    if (c.size > (1 << 20)) {
      EXPECT_GT(blocks, 1u) << c.size;
    }
  }
}

TEST(ChildStreamTest, ExitCodeErrorTextAndItsLastLine) {
  struct Case {
    const char* script;
    int exit_code;
    const char* last_line;
    size_t out_bytes;
  } cases[] = {
      {"printf 'abc'", 0, "", 3},
      {"printf 'one\\ntwo\\n\\n  \\n' >&2; exit 4", 4, "two", 0},
      // Far more error text than is kept: the end of it survives.
      {"head -c 300000 /dev/zero | tr '\\0' x >&2; printf '\\nthe end\\n' >&2; exit 1", 1,
       "the end", 0},
  };
  for (const Case& c : cases) {
    const TStreamResult r = RunProgramStreaming("sh", {"-c", c.script}, nullptr, {}, 20000);
    EXPECT_TRUE(r.Started) << c.script;
    EXPECT_EQ(r.ExitCode, c.exit_code) << c.script;
    EXPECT_EQ(r.OutBytes, c.out_bytes) << c.script;
    EXPECT_LE(r.Err.size(), 64u << 10) << c.script;
    EXPECT_EQ(LastNonEmptyLine(r.Err), c.last_line) << c.script;
  }
  const TStreamResult missing =
      RunProgramStreaming("salvor-no-such-program", {}, nullptr, {}, 1000);
  EXPECT_FALSE(missing.Started);
  EXPECT_EQ(missing.StartError, ENOENT);
}

TEST(ChildStreamTest, AChildThatStopsReadingItsInputEndsTheFeedingQuietly) {
  const std::string bytes = Pattern(4 << 20);
  TStreamInput input;
  input.Source = SourceOf(bytes, 1 << 16);
  std::string got;
  const TStreamResult r = RunProgramStreaming(
      "head", {"-c", "10"}, [&](const char* data, size_t size) { got.append(data, size); }, input,
      20000);
  EXPECT_TRUE(r.Succeeded()) << r.Err;
  EXPECT_EQ(got, bytes.substr(0, 10));
  // The SIGPIPE of the refused writes was taken back, not left pending for this process.
  sigset_t pending;
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

// The child prints its process id first, so that the test can see it gone afterwards.
TEST(ChildStreamTest, ChildrenThatAreSilentTooLongAreKilledAndReaped) {
  const char* scripts[] = {
      "echo $$; exec sleep 30",                  // silent, its outputs left open
      "echo $$; exec sleep 30 >/dev/null 2>&1",  // outputs closed, but it does not exit
  };
  for (const char* script : scripts) {
    std::string out;
    const TStreamResult r = RunProgramStreaming(
        "sh", {"-c", script}, [&](const char* data, size_t size) { out.append(data, size); }, {},
        300);
    EXPECT_TRUE(r.TimedOut) << script;
    EXPECT_FALSE(r.Succeeded()) << script;
    EXPECT_EQ(r.Signal, SIGKILL) << script;
    EXPECT_TRUE(ProcessIsGone(static_cast<pid_t>(std::stol(out)))) << script;
  }
}

TEST(ChildStreamTest, ACallbackThatThrowsKillsAndReapsTheChild) {
  struct Case {
    const char* name;
    bool sink_throws;
  } cases[] = {{"sink", true}, {"source", false}};
  for (const Case& c : cases) {
    std::string out;
    size_t fed = 0;
    TStreamInput input;
    input.Source = [&](char* buffer, size_t size) -> size_t {
      if (!c.sink_throws && fed > (1 << 20)) throw std::runtime_error("source");
      std::fill_n(buffer, size, 'y');
      fed += size;
      return size;
    };
    const auto sink = [&](const char* data, size_t size) {
      out.append(data, size);
      if (c.sink_throws && out.size() > (1 << 20)) throw std::runtime_error("sink");
    };
    // The child echoes its process id, then copies its input to its output without end.
    EXPECT_THROW(RunProgramStreaming("sh", {"-c", "echo $$; exec cat"}, sink, input, 20000),
                 std::runtime_error)
        << c.name;
    const pid_t pid = static_cast<pid_t>(std::stol(out));
    EXPECT_TRUE(ProcessIsGone(pid)) << c.name;
  }
}

TEST(ChildStreamTest, OutputKeepsTheChildAlivePastTheInactivityTime) {
  // 30 lines 50 ms apart: 1.5 s in all, never 1 s without output.
  const TStreamResult r = RunProgramStreaming(
      "sh", {"-c", "i=0; while [ $i -lt 30 ]; do echo $i; sleep 0.05; i=$((i+1)); done"}, nullptr,
      {}, 1000);
  EXPECT_TRUE(r.Succeeded()) << r.Err;
  EXPECT_FALSE(r.TimedOut);
}

}  // namespace
}  // namespace salvor
