// The names of a definition's own archive set and of its run's temporaries.
#include "definitions/ArchiveSetNames.h"

#include "history/HistoryNames.h"

namespace salvor {

namespace {

bool AllOf(const std::string& text, bool (*accepted)(char)) {
  for (const char c : text) {
    if (!accepted(c)) return false;
  }
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpperHex(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F'); }

}  // namespace

bool IsArchiveSetName(const std::string& file_name, const std::string& label) {
  // The name must be longer than "LABEL." to have any suffix at all.
  if (label.empty() || file_name.size() <= label.size() + 1) return false;
  if (IsDatedSetName(file_name, label)) return true;
  if (file_name.compare(0, label.size(), label) != 0 || file_name[label.size()] != '.') {
    return false;
  }
  const std::string rest = file_name.substr(label.size() + 1);
  // The first volume, the check file, the recovery file, the manifest.
  if (rest == "ZPV" || rest == "ZPC" || rest == "ZPR" || rest == "ZPM") return true;
  // Three digits name volumes from 002 up; LABEL.001 and LABEL.000 are not taken, since the first
  // volume is LABEL.ZPV.
  if (rest.size() == 3 && AllOf(rest, IsDigit)) return rest >= "002";
  const std::string tail = ".TMP";
  // Temporaries are "~", a middle of at least one character, then ".TMP".
  if (rest.size() <= 1 + tail.size() || rest[0] != '~' ||
      rest.compare(rest.size() - tail.size(), tail.size(), tail) != 0) {
    return false;
  }
  const std::string middle = rest.substr(1, rest.size() - 1 - tail.size());
  if (middle == "COMMIT") return true;
  // OLD followed by one to four digits, e.g. ~OLD12.TMP; ~OLD.TMP falls through to the hex test
  // and fails on the O.
  if (middle.size() > 3 && middle.compare(0, 3, "OLD") == 0 && middle.size() <= 7) {
    return AllOf(middle.substr(3), IsDigit);
  }
  // Otherwise the middle is up to eight upper-case hex digits, e.g. ~1A2B.TMP; ~1a2b.TMP is not
  // one of these names.
  return middle.size() <= 8 && AllOf(middle, IsUpperHex);
}

}  // namespace salvor
