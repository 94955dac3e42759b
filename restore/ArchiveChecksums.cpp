/*
 * Builds one archive's check-file state for a verification or a restore and the lines that report
 * its outcome. Find copies what FindCheckFile found and then reads the first volume's sealed
 * header to set sealed. Content gives an entry's recorded digest only while the check file is
 * present and the set is not sealed. The three text functions fill translated templates, passing
 * the volume and check-file names through ShownText.
 */
#include "restore/ArchiveChecksums.h"

#include "archive/SealedHeader.h"
#include "archive/VolumeJoiner.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Utf8.h"
#include "routines/ShownText.h"
#include "routines/Translate.h"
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
  try {
    // A sealed header on the first volume marks the set as encrypted, so per-entry digests are
    // never looked up for it.
    checks.sealed = SealedHeaderOf(first_volume).has_value();
  } catch (const TFileError& error) {
    // A first volume that is not there is said by whatever reads it next; one that cannot be
    // read is an error of the run.
    if (error.Code() != kErrFileNotFound) throw;
  } catch (const TSalvorError&) {
    checks.sealed = true;  // an encrypted set's damaged head: its reader says so
  }
  return checks;
}

const TDigest* TArchiveChecksums::Content(size_t index, int32_t section,
                                          const std::string& name) const {
  // Entries are indexed by catalogue position; a sealed set's check file holds no entries, and an
  // index past the list means the file has no digest for it.
  if (!present || sealed || index >= data.entries.size()) return nullptr;
  const TEntryCheck& entry = data.entries[index];
  // Both section and name must match the entry at that position; a check file whose order differs
  // from the catalogue yields no digest rather than another file's digest.
  if (entry.section != section || entry.name != name) return nullptr;
  return &entry.content;
}

std::string ContentMismatchText(const std::string& where) {
  return Fill(
      Tr("ArchiveChecksums", "%1: conteúdo danificado (o código de verificação não confere)"),
      where);
}

std::string CatalogueMismatchText(const std::string& first_volume, const std::string& check_file) {
  return Fill(
      Tr("ArchiveChecksums", "O catálogo de %1 não confere com o ficheiro de verificação %2"),
      ShownText(first_volume), ShownText(check_file));
}

std::string StructureOnlyText(const std::string& note) {
  // An empty note gives the sentence without the parenthesis.
  return note.empty()
             ? Tr("ArchiveChecksums",
                  "Sem ficheiro de verificação: só a estrutura pôde ser verificada.")
             : Fill(Tr("ArchiveChecksums",
                       "Sem ficheiro de verificação: só a estrutura pôde ser verificada (%1)."),
                    note);
}

}  // namespace salvor
