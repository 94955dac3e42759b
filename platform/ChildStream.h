// Running a program whose standard output may be of any size: it is handed to a callback in
// blocks as it comes, and the program's standard input is fed from a descriptor or a callback.
// The child is started with posix_spawn and an argument vector (never a shell), and it is killed
// and reaped on every way out of RunProgramStreaming, an exception from a callback included.
// A child from which nothing moves (no output, no error text, no input taken) for the inactivity
// time is killed. Callbacks run on the calling thread; several threads may each run their own
// children.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace salvor {

// Receives the next block of the child's standard output (size > 0). May throw: the child is
// then killed and reaped, and the exception goes on to the caller.
using TStreamSink = std::function<void(const char* data, size_t size)>;

// Fills buffer with up to size bytes for the child's standard input and returns how many it put
// there; 0 ends the input. May throw, as a sink may.
using TStreamSource = std::function<size_t(char* buffer, size_t size)>;

// What the child reads on its standard input: the bytes of Fd from its current position to its
// end (the descriptor stays the caller's and is read by this process, so that the child taking
// them counts as activity), else what Source gives, else nothing (/dev/null).
struct TStreamInput {
  int Fd = -1;
  TStreamSource Source;
};

struct TStreamResult {
  bool Started = false;   // false: the program could not be run at all (StartError says why)
  int StartError = 0;     // the errno of the failed start; ENOENT for a program not found
  bool TimedOut = false;  // nothing moved for the inactivity time: the child was killed
  int ExitCode = -1;      // the exit status; -1 when the child did not exit normally
  int Signal = 0;         // the signal that ended the child, 0 when it exited
  uint64_t OutBytes = 0;  // bytes of standard output handed to the sink
  std::string Err;        // the last 64 KB of the child's standard error
  bool Succeeded() const { return Started && !TimedOut && ExitCode == 0; }
};

// Runs program (a full name, or a name looked up on $PATH) with args. Standard output goes to
// out (discarded when out is empty); standard input comes from in. extra_env adds or replaces
// "NAME=value" entries of the child's environment. idle_timeout_ms > 0 is the inactivity time.
// Throws only what a callback throws, or TFileError when reading in.Fd fails; a program that
// cannot be started or fails is reported in the result.
TStreamResult RunProgramStreaming(const std::string& program, const std::vector<std::string>& args,
                                  const TStreamSink& out, const TStreamInput& in,
                                  int idle_timeout_ms,
                                  const std::vector<std::string>& extra_env = {});

// The last line of text that holds more than blanks, without its line end; "" when none.
std::string LastNonEmptyLine(const std::string& text);

}  // namespace salvor
