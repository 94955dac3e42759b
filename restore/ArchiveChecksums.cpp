#include "restore/ArchiveChecksums.h"

#include "platform/FileSystem.h"
#include "platform/Utf8.h"
#include "archive/VolumeJoiner.h"
#include "routines/ShownText.h"
#include "routines/Wrotinas.h"

namespace salvor {

TArchiveChecksums TArchiveChecksums::Find(const std::string& first_volume) {
  TFoundCheckFile found = FindCheckFile(first_volume);
  TArchiveChecksums checks;
  checks.present = found.present;
  checks.why = std::move(found.why);
  checks.data = std::move(found.data);
  checks.file = std::move(found.file);
  checks.catalogue_agrees = found.catalogue_agrees;
  checks.note = std::move(found.note);
  return checks;
}

const TDigest* TArchiveChecksums::Content(size_t index, int32_t section,
                                          const std::string& name) const {
  if (!present || index >= data.entries.size()) return nullptr;
  const TEntryCheck& entry = data.entries[index];
  if (entry.section != section || entry.name != name) return nullptr;
  return &entry.content;
}

std::vector<std::string> CheckVolumeDigests(const std::string& first_volume, bool diskettes,
                                            const TCheckData& data,
                                            std::vector<std::string>* damaged) {
  std::vector<std::string> problems;
  if (diskettes) return problems;
  for (size_t k = 1; k <= data.volumes.size(); ++k) {
    const std::string name =
        k == 1 ? first_volume : HardDiskVolumeName(first_volume, static_cast<int32_t>(k));
    const TVolumeCheck& expected = data.volumes[k - 1];
    const size_t before = problems.size();
    try {
      int64_t length = 0;
      const TDigest digest = VolumeFileDigest(name, &length);
      if (length != expected.length) {
        problems.push_back(T("Volume ") + IntToText(static_cast<int64_t>(k)) + " (" +
                           ShownText(name) + T(") danificado: tem ") + IntToText(length) +
                           T(" bytes, o ficheiro de verificação regista ") +
                           IntToText(expected.length));
      } else if (digest != expected.digest) {
        problems.push_back(T("Volume ") + IntToText(static_cast<int64_t>(k)) + " (" +
                           ShownText(name) +
                           T(") danificado: o código de verificação não confere"));
      }
    } catch (const TSalvorError& error) {
      problems.push_back(T("Volume ") + IntToText(static_cast<int64_t>(k)) + " (" +
                         ShownText(name) + T(") ilegível: ") + error.what());
    }
    if (damaged != nullptr && problems.size() > before) damaged->push_back(name);
  }
  return problems;
}

std::string ContentMismatchText(const std::string& where) {
  return where + T(": conteúdo danificado (o código de verificação não confere)");
}

std::string CatalogueMismatchText(const std::string& first_volume, const std::string& check_file) {
  return T("O catálogo de ") + ShownText(first_volume) + T(" não confere com o ficheiro de verificação ") +
         ShownText(check_file);
}

std::string StructureOnlyText(const std::string& note) {
  return T("Sem ficheiro de verificação: só a estrutura pôde ser verificada") +
         (note.empty() ? "." : " (" + note + ").");
}

}  // namespace salvor
