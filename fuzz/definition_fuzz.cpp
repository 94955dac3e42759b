// TMyBackup::Load on arbitrary definition files, then what a build does before it looks at the
// disk: every section path resolved through its references. A definition that loads is saved
// and loaded again and must come back the same (line breaks in texts become blanks).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "definitions/Backunit.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Errors.h"

namespace {

using namespace salvor;

std::string Flat(std::string text) {
  std::replace(text.begin(), text.end(), '\r', ' ');
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

std::string Fields(const TMyBackup& b) {
  std::string all = Flat(b.Title) + '\0' + Flat(b.Author) + '\0' + Flat(b.Notes) + '\0' +
                    Flat(b.Label) + '\0' + Flat(b.Destination) + '\0' + std::to_string(b.Options) +
                    '\0' + std::to_string(b.VolSizes) + '\0';
  for (int32_t i = 0; i < b.Definitions.Count(); ++i) {
    TSecDefinition d;
    b.Definitions.Get(i, d);
    all += Flat(d.Path) + '\0' + Flat(d.Include) + '\0' + Flat(d.Exclude) + '\0' +
           std::to_string(d.Recurse) + '\0';
  }
  return all;
}

void ResolveAll(TMyBackup& b) {
  for (int32_t i = 0; i < b.Definitions.Count(); ++i) {
    TSecDefinition d;
    b.Definitions.Get(i, d);
    try {
      b.Definitions.GetFullPath(d.Path);
      b.Definitions.ParentIndex(d.Path);
    } catch (const TBuildStopped&) {
      // A reference cycle: the message was sent, the build stops silently.
    } catch (const TSalvorError&) {
      // A bad reference number or a reference to a missing definition.
    }
    if (b.Definitions.Depth() != 0) fuzz::Fail("reference depth not restored");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = fuzz::Scratch() + "/definition.zdf";
  const std::string copy = fuzz::Scratch() + "/copy.zdf";
  fuzz::WriteBytes(file, data, size);
  TMyBackup backup;
  try {
    backup.Load(file);
  } catch (const TSalvorError&) {
    return 0;  // refused (a date that is not a number, a file too large)
  }
  ResolveAll(backup);

  fuzz::RemoveTree(copy);
  backup.Save(copy);
  TMyBackup again;
  again.Load(copy);
  if (Fields(again) != Fields(backup)) fuzz::Fail("a saved definition loads back different");
  if (!(again.Date == backup.Date ||
        std::fabs(again.Date - backup.Date) <= 1e-9 * std::max(1.0, std::fabs(backup.Date)))) {
    fuzz::Fail("the date changed through Save and Load");
  }
  return 0;
}
