/*
 * Verifies the recovery file beside an archive in one pass. It decodes the header, checks the
 * digest of header and table, and recomputes every parity block's digest against the table. Last,
 * it matches the file's identity against the set. Failures are folded into a TRecoveryFileCheck
 * instead of thrown: damaged, foreign, or neither when a file of the set could not be read.
 * RecoveryFileProblemText turns that result into the line shown to the user.
 */
#include "integrity/RecoveryFileCheck.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "integrity/RecoveryEncoder.h"
#include "integrity/RecoveryFile.h"
#include "platform/FileSystem.h"
#include "routines/CountText.h"
#include "routines/ShownText.h"
#include "routines/Translate.h"

namespace salvor {

namespace {

constexpr size_t kDigestSize = sizeof(TDigest);

// The parity blocks of the file whose digest differs from the one its table records.
int64_t DamagedParity(const TRecoveryHeader& header, TRecoveryReader& source) {
  const TRecoveryShape& shape = header.shape;
  const int32_t k = shape.data, m = shape.parity;
  const auto size = static_cast<size_t>(shape.block_size);
  const size_t row = static_cast<size_t>(k + m) * kDigestSize;
  // Works a band at a time, so the two buffers hold at most one band's table rows and parity
  // blocks, whatever the stripe count.
  const int64_t band = RecoveryBandStripes(k, m);
  std::vector<char> table(static_cast<size_t>(band) * row);
  std::vector<char> parity(static_cast<size_t>(band * m) * size);
  int64_t damaged = 0;
  for (int64_t first = 0; first < shape.stripes; first += band) {
    // The last band may be shorter than the others; only its own stripes are read.
    const int64_t stripes = std::min(band, shape.stripes - first);
    source.Read(header.TableOffset() + first * static_cast<int64_t>(row), table.data(),
                static_cast<size_t>(stripes) * row);
    source.Read(header.ParityOffset() + first * m * static_cast<int64_t>(size), parity.data(),
                static_cast<size_t>(stripes * m) * size);
    for (int64_t q = 0; q < stripes; ++q) {
      for (int32_t p = 0; p < m; ++p) {
        const TDigest digest =
            DigestOf(parity.data() + (q * m + p) * static_cast<int64_t>(size), size);
        // Row q holds k data digests and then m parity digests, so parity block p's digest lies at
        // column k + p.
        const char* recorded = table.data() + q * row + (k + p) * kDigestSize;
        if (std::memcmp(digest.data(), recorded, kDigestSize) != 0) ++damaged;
      }
    }
  }
  return damaged;
}

}  // namespace

TRecoveryFileCheck CheckRecoveryFileOf(const std::string& first_volume) {
  TRecoveryFileCheck check;
  check.file = RecoveryFileName(first_volume);
  // With no file present, present stays false and why stays empty, so the result counts as sound.
  if (!PathExists(check.file)) return check;
  check.present = true;
  TRecoveryHeader header;
  try {
    TRecoveryReader source(check.file);
    header = DecodeRecoveryHeader(source.Reader(), source.Size(), check.file);
    CheckRecoveryTable(header, source.Reader(), check.file);
    check.damaged_parity = DamagedParity(header, source);
  } catch (const TSalvorError& error) {
    check.damaged = true;
    check.why = error.what();
    return check;
  }
  // Parity is checked before identity, so a damaged file is reported as damaged, never as foreign;
  // the message is singular or plural by the count.
  if (check.damaged_parity > 0) {
    check.damaged = true;
    check.why = Fill(check.damaged_parity == 1
                         ? Tr("RecoveryFileCheck",
                              "O ficheiro de recuperação %1 está danificado: %2 bloco de "
                              "recuperação não confere com o seu código de verificação.")
                         : Tr("RecoveryFileCheck",
                              "O ficheiro de recuperação %1 está danificado: %2 blocos de "
                              "recuperação não conferem com o seu código de verificação."),
                     ShownText(check.file), GroupedCount(check.damaged_parity));
    return check;
  }
  try {
    // A TFileError sets why but leaves damaged and foreign false, so Sound() is false while the
    // file is neither. Any other TSalvorError, such as the foreign-set error, marks it foreign.
    MatchRecoveryFile(header, first_volume, check.file);
  } catch (const TFileError& error) {
    // A file of the set that cannot be read now: the recovery file is neither sound nor damaged.
    check.why = Fill(
        Tr("RecoveryFileCheck", "%1: %2: os dados de recuperação não puderam ser verificados."),
        ShownText(error.FileName()), error.what());
  } catch (const TSalvorError& error) {
    check.foreign = true;
    check.why = error.what();
  }
  return check;
}

std::string RecoveryFileProblemText(const TRecoveryFileCheck& check, bool archive_intact) {
  if (check.Sound()) return "";
  // A check that could not be made is shown as its own message, without the advice to write the
  // data again.
  if (!check.damaged && !check.foreign) return check.why;
  std::string pattern;
  // Four patterns: intact archive or not, crossed with damaged or foreign; each puts why in place
  // of %1.
  if (archive_intact) {
    pattern = check.damaged
                  ? Tr("RecoveryFileCheck",
                       "%1 O arquivo em si está intacto, mas os dados de recuperação estão "
                       "danificados e devem ser gravados de novo por uma nova cópia.")
                  : Tr("RecoveryFileCheck",
                       "%1 O arquivo em si está intacto, mas os dados de recuperação não lhe "
                       "servem e devem ser gravados de novo por uma nova cópia.");
  } else {
    pattern = check.damaged
                  ? Tr("RecoveryFileCheck",
                       "%1 Os dados de recuperação também estão danificados e devem ser "
                       "gravados de novo por uma nova cópia.")
                  : Tr("RecoveryFileCheck",
                       "%1 Os dados de recuperação não lhe servem e devem ser gravados de "
                       "novo por uma nova cópia.");
  }
  return Fill(pattern, check.why);
}

}  // namespace salvor
