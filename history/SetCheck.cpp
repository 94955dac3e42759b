// A set's volumes against its check file.
#include "history/SetCheck.h"

#include <vector>

#include "integrity/CheckFile.h"
#include "integrity/VolumeDigests.h"
#include "routines/Translate.h"

namespace salvor {

std::string CheckFileProblem(const std::string& first_volume) {
  const TFoundCheckFile found = FindCheckFile(first_volume);
  // When no check file was taken, why holds the reason. It is empty when none lies there, and then
  // the set passes.
  if (!found.present) return found.why;
  const TCheckData& data = found.data;
  // A check file vouched for only by the recovery file means volume 1's head changed. That is
  // reported before any digest is read.
  if (!found.catalogue_agrees) {
    return Tr("SetCheck", "o catálogo não confere com o ficheiro de verificação");
  }
  const std::vector<std::string> problems =
      CheckVolumeDigests(first_volume, /*diskettes=*/false, data);
  if (!problems.empty()) {
    // Said inside a sentence: "volume 2 (…) danificado: …".
    std::string problem = problems.front();
    // rfind at 0 tests for a prefix; lowering the capital lets the message sit mid-sentence.
    if (problem.rfind("Volume ", 0) == 0) problem[0] = 'v';
    return problem;
  }
  return std::string();
}

}  // namespace salvor
