// What a run tells of its time: the rate and the time left while it goes, and the summary line
// when it ends. The backup and restore engines feed it the bytes done; their views only show the
// texts. Texts are UTF-8, in the chosen language (numbers as TenthsText writes them); no Qt. The
// clock is replaceable so that tests run on a fake one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace salvor {

// Seconds from any fixed point, never going back.
using TClock = std::function<double()>;
double SteadySeconds();

// "0.0 MB", "12.3 MB", "1,234.5 MB" (megabytes of 1,000,000 bytes, one decimal, TenthsText).
std::string MegabytesText(int64_t bytes);
// "0:07", "1:05", "1:02:03" (h:mm:ss, hours only when there are some).
std::string ClockText(double seconds);
// "5 s", "1 min 05 s", "2 h 03 min" (rounded up to whole seconds).
std::string DurationText(double seconds);
// The line that ends a backup which left items out: "1 item deixado de fora.",
// "1,234 itens deixados de fora.".
std::string LeftOutLine(int64_t count);

// " (37%)": bytes_written as a percentage of bytes_read; "" when the input is too small for the
// ratio to say how it compressed, or the ratio is beyond what the codec can give.
std::string RatioText(int64_t bytes_read, int64_t bytes_written);

class TRunMeter {
 public:
  explicit TRunMeter(TClock clock = SteadySeconds);

  // A new run of total bytes.
  void Start(int64_t total);
  // The bytes done so far. Returns a new rate text ("12.3 MB/s, faltam 1 min 05 s") at most
  // twice a second, once 5% of the total is done; nothing otherwise.
  std::optional<std::string> Advance(int64_t done);
  // The rate text as it stands ("" before 5% is done or before any time passed).
  std::string RateText() const;
  double Elapsed() const;
  // "N ficheiros, X MB lidos, Y MB escritos (Z%), h:mm:ss, path": Z is written / read, left
  // out (with its parentheses) where RatioText says it means nothing.
  std::string Summary(int64_t files, int64_t bytes_read, int64_t bytes_written,
                      const std::string& path) const;

 private:
  TClock clock_;
  double start_ = 0;
  double last_shown_ = -1;
  int64_t total_ = 0;
  int64_t done_ = 0;
};

}  // namespace salvor
