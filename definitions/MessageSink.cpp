/*
 * Holds one process-wide sink, set on first use to a writer that converts the text with ToUtf8 and
 * writes it plus a newline to standard error. SetMessageSink swaps it and returns the old one;
 * ShowModelError sends each message through it.
 */
#include "definitions/MessageSink.h"

#include <cstdio>
#include <utility>

#include "platform/Cp1252.h"

namespace salvor {

namespace {

void WriteToStandardError(const std::string& text) {
  const std::string line = ToUtf8(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

TMessageSink& CurrentSink() {
  static TMessageSink sink = WriteToStandardError;
  return sink;
}

}  // namespace

TMessageSink SetMessageSink(TMessageSink sink) {
  return std::exchange(CurrentSink(), std::move(sink));
}

void ShowModelError(const std::string& text) {
  const TMessageSink& sink = CurrentSink();
  // An empty std::function may be installed; messages then still reach standard error.
  if (sink) {
    sink(text);
  } else {
    WriteToStandardError(text);
  }
}

}  // namespace salvor
