// The rate, time left and summary of a run.
#include "routines/TRunMeter.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "routines/CountText.h"
#include "routines/Translate.h"

namespace salvor {

namespace {

constexpr double kShowEvery = 0.5;  // seconds between two rate texts

// The ratio of a run is shown only where it tells how well the data compressed. Below
// kLeastMeasured bytes read, what was written is mostly the archive's own header and catalogue
// (ten bytes read give "5683%"). Above kMostRatio percent the sizes cannot come from the codec:
// LZSS at its best writes 18 bytes from 2 code bytes and a flag bit (under 850%), and a stored
// copy adds at most an eighth, so a backup's ratio stays near or below 100% and a restore's
// below 850%; beyond that a damaged entry's record disagrees with its stream.
constexpr int64_t kLeastMeasured = 64 * 1024;
constexpr double kMostRatio = 1000;

std::string TwoDigits(int64_t value) {
  return (value < 10 ? "0" : "") + std::to_string(value);
}

}  // namespace

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string MegabytesText(int64_t bytes) {
  const int64_t b = std::max<int64_t>(bytes, 0);
  const int64_t tenths = b / 100000 + (b % 100000 >= 50000 ? 1 : 0);  // rounded, never overflowing
  return TenthsText(tenths) + " MB";
}

std::string ClockText(double seconds) {
  const auto s = static_cast<int64_t>(std::llround(std::max(seconds, 0.0)));
  const int64_t h = s / 3600, m = s / 60 % 60, r = s % 60;
  return h > 0 ? std::to_string(h) + ":" + TwoDigits(m) + ":" + TwoDigits(r)
               : std::to_string(m) + ":" + TwoDigits(r);
}

std::string DurationText(double seconds) {
  const auto s = static_cast<int64_t>(std::ceil(std::max(seconds, 0.0)));
  if (s < 60) return std::to_string(s) + " s";
  if (s < 3600) return std::to_string(s / 60) + " min " + TwoDigits(s % 60) + " s";
  return std::to_string(s / 3600) + " h " + TwoDigits(s / 60 % 60) + " min";
}

std::string LeftOutLine(int64_t count) {
  return CountText(count, Tr("TRunMeter", "item deixado de fora."),
                   Tr("TRunMeter", "itens deixados de fora."));
}

std::string RatioText(int64_t bytes_read, int64_t bytes_written) {
  if (bytes_read < kLeastMeasured || bytes_written < 0) return std::string();
  // In floating point: sizes from a damaged catalogue may be near the 64-bit limit.
  const double ratio = 100.0 * static_cast<double>(bytes_written) / static_cast<double>(bytes_read);
  if (ratio > kMostRatio) return std::string();
  return " (" + std::to_string(std::llround(ratio)) + "%)";
}

TRunMeter::TRunMeter(TClock clock) : clock_(std::move(clock)) {}

void TRunMeter::Start(int64_t total) {
  start_ = clock_();
  last_shown_ = -1;
  total_ = total;
  done_ = 0;
}

std::optional<std::string> TRunMeter::Advance(int64_t done) {
  done_ = done;
  const double now = clock_();
  if (last_shown_ >= 0 && now - last_shown_ < kShowEvery) return std::nullopt;
  std::string text = RateText();
  if (text.empty()) return std::nullopt;
  last_shown_ = now;
  return text;
}

std::string TRunMeter::RateText() const {
  const double elapsed = Elapsed();
  if (total_ <= 0 || done_ <= 0 || done_ < total_ / 20 || elapsed <= 0) return {};
  const double rate = static_cast<double>(done_) / elapsed;  // bytes per second
  const double left = static_cast<double>(std::max<int64_t>(total_ - done_, 0)) / rate;
  const std::string mb = MegabytesText(static_cast<int64_t>(rate));
  return Fill(Tr("TRunMeter", "%1 MB/s, faltam %2"), mb.substr(0, mb.size() - 3),
              DurationText(left));
}

double TRunMeter::Elapsed() const { return clock_() - start_; }

std::string TRunMeter::Summary(int64_t files, int64_t bytes_read, int64_t bytes_written,
                               const std::string& path) const {
  return Fill(Tr("TRunMeter", "%1, %2 lidos, %3 escritos%4, %5, %6"),
              CountText(files, Tr("TRunMeter", "ficheiro"), Tr("TRunMeter", "ficheiros")),
              MegabytesText(bytes_read), MegabytesText(bytes_written),
              RatioText(bytes_read, bytes_written), ClockText(Elapsed()), path);
}

}  // namespace salvor
