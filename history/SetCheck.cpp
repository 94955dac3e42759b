// A set's volumes against its check file.
#include "history/SetCheck.h"

#include "archive/VolumeJoiner.h"
#include "integrity/CheckFile.h"
#include "integrity/Checksum.h"
#include "platform/Utf8.h"
#include "routines/ShownText.h"
#include "routines/Wrotinas.h"

namespace salvor {

std::string CheckFileProblem(const std::string& first_volume) {
  const TFoundCheckFile found = FindCheckFile(first_volume);
  if (!found.present) return found.why;
  const TCheckData& data = found.data;
  if (!found.catalogue_agrees) {
    return T("o catálogo não confere com o ficheiro de verificação");
  }
  for (size_t k = 1; k <= data.volumes.size(); ++k) {
    const std::string name =
        k == 1 ? first_volume : HardDiskVolumeName(first_volume, static_cast<int32_t>(k));
    const std::string which = T("volume ") + IntToText(static_cast<int64_t>(k)) + " (" +
                              ShownText(name) + ")";
    try {
      int64_t length = 0;
      const TDigest digest = VolumeFileDigest(name, &length);
      if (length != data.volumes[k - 1].length) {
        return which + T(" tem ") + IntToText(length) +
               T(" bytes, o ficheiro de verificação regista ") +
               IntToText(data.volumes[k - 1].length);
      }
      if (digest != data.volumes[k - 1].digest) {
        return which + T(" danificado: o código de verificação não confere");
      }
    } catch (const TSalvorError& error) {
      return which + T(" ilegível: ") + error.what();
    }
  }
  return std::string();
}

}  // namespace salvor
