/*
 * Checks an archive's volumes against the digest table in its recovery file and rebuilds what the
 * erasure code can restore. ScanForRepair works through the stripes one band at a time. For each
 * band it reads every data column as a single run from the joined volumes and the band's parity
 * from the recovery file, then records which blocks of each stripe fail their digests.
 * RepairVolumes takes that scan and copies each volume marked for rewriting into a temporary file.
 * It decodes each damaged stripe from k surviving blocks and patches the decoded bytes into the
 * temporaries, renaming them over the volumes only after every stripe has succeeded.
 * RepairOutlookOf runs the same scan so callers can say whether a repair is possible.
 */
#include "integrity/RecoveryRepair.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "archive/DestinationTemp.h"
#include "archive/VolumeJoiner.h"
#include "history/HistoryNames.h"
#include "integrity/ErasureCode.h"
#include "integrity/RecoveryEncoder.h"
#include "integrity/StreamParts.h"
#include "platform/FileSystem.h"
#include "platform/TByteFile.h"
#include "platform/TempFile.h"
#include "routines/CountText.h"
#include "routines/ShownText.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

// A table row is k + m digests of this size laid end to end, data digests first, then parity.
constexpr size_t kDigestSize = sizeof(TDigest);

// Copies the digest stored at byte offset at of a table buffer; the caller keeps at + kDigestSize
// within bytes.
TDigest DigestAt(const std::vector<char>& bytes, size_t at) {
  TDigest digest;
  std::memcpy(digest.data(), bytes.data() + at, digest.size());
  return digest;
}

// The stream's bytes of data block i (zeros past its end); false when some could not be read.
bool ReadBlock(TStreamParts& parts, const TRecoveryShape& shape, int64_t i, char* bytes) {
  const auto size = static_cast<size_t>(shape.block_size);
  // Block indexes at or past shape.blocks hold no archive bytes, so they count as all-zero blocks
  // and are reported as read.
  if (i >= shape.blocks) {
    std::memset(bytes, 0, size);
    return true;
  }
  // Block i starts at i * block_size in the joined stream; a last block running past the stream's
  // end gets zeros from TStreamParts::Read.
  return parts.Read(i * shape.block_size, bytes, size);
}

// Marks every volume that data block i touches as damaged.
void MarkVolumes(TRepairScan& scan, const TStreamParts& parts, int64_t i) {
  const int64_t size = scan.header.shape.block_size;
  // The end is clipped to the stream, so a short final block stops where the data stops. Example:
  // with block_size 4096, block 3 spans 12288 to 16384; if the volume at index 0 holds 14000
  // bytes, indexes 0 and 1 are both marked.
  const int64_t start = i * size, end = std::min(start + size, parts.Length());
  for (size_t v = parts.VolumeAt(start); v < parts.Count() && parts.VolumeStart(v) < end; ++v) {
    // An empty volume holds no byte of the block, so it is neither counted nor rewritten.
    if (parts.VolumeLength(v) == 0) continue;
    ++scan.damaged[v];
    scan.rewrite[v] = true;
  }
}

// Marks the volumes that data block i of a stripe beyond repair lost: of those it touches, the
// ones missing or cut short when there are such (a block astride an intact volume and a missing
// one lost only the missing one's part), else all of them.
void MarkBeyond(TRepairScan& scan, const TStreamParts& parts, int64_t i) {
  const int64_t size = scan.header.shape.block_size;
  const int64_t start = i * size, end = std::min(start + size, parts.Length());
  // No byte of the block lies in the stream, so no volume lost it.
  if (start >= end) return;
  std::vector<size_t> touched, short_ones;
  for (size_t v = parts.VolumeAt(start); v < parts.Count() && parts.VolumeStart(v) < end; ++v) {
    if (parts.VolumeLength(v) == 0) continue;
    touched.push_back(v);
    if (!parts.Whole(v)) short_ones.push_back(v);
  }
  // Example: a block astride an intact volume 0 and a missing volume 1 marks only volume 1; if
  // both are whole and only the digest failed, both are marked.
  for (const size_t v : short_ones.empty() ? touched : short_ones) scan.beyond_volumes[v] = true;
}

// The permission bits a rebuilt volume v gets: those of the volume it replaces, else of a sibling
// volume, else of the recovery file written with them; -1 when none can be read.
int32_t RebuiltMode(const TRepairScan& scan, size_t v) {
  // A missing volume has no mode of its own, so the search goes straight to its siblings;
  // RegularFileMode gives a negative value when it cannot read one.
  int32_t mode = scan.missing[v] ? -1 : RegularFileMode(scan.volume_names[v]);
  for (size_t w = 0; mode < 0 && w < scan.volume_names.size(); ++w) {
    if (w != v && !scan.missing[w]) mode = RegularFileMode(scan.volume_names[w]);
  }
  return mode >= 0 ? mode : RegularFileMode(scan.recovery_name);
}

// "o volume 3", "os volumes 2 e 3", "os volumes 1, 2 e 4" (numbers from 1), a missing one
// marked.
std::string VolumesText(const TRepairScan& scan, const std::vector<size_t>& volumes) {
  std::string list;
  for (size_t i = 0; i < volumes.size(); ++i) {
    // The catalogue's " e " goes only before the last number and a plain comma before the others,
    // so three volumes read "1, 2 e 4".
    if (i > 0) list += i + 1 == volumes.size() ? Tr("RecoveryRepair", " e ") : ", ";
    const std::string number = IntToText(static_cast<int64_t>(volumes[i] + 1));
    list += scan.missing[volumes[i]] ? Fill(Tr("RecoveryRepair", "%1 (em falta)"), number) : number;
  }
  // The singular or the plural template is chosen from the count, so a catalogue translates each
  // one whole.
  return Fill(volumes.size() == 1 ? Tr("RecoveryRepair", "o volume %1")
                                  : Tr("RecoveryRepair", "os volumes %1"),
              list);
}

}  // namespace

bool TRepairScan::Intact() const {
  // damaged_parity is not consulted, so a scan that found only bad parity in the recovery file
  // still counts as intact.
  if (damaged_blocks > 0) return false;
  // A volume marked for rewriting (missing or of a wrong length) makes the copy not intact even
  // when every digest matched.
  for (const bool wanted : rewrite) {
    if (wanted) return false;
  }
  return true;
}

TRepairScan ScanForRepair(const std::string& first_volume) {
  TRepairScan scan;
  scan.first_volume = first_volume;
  scan.recovery_name = RecoveryFileName(first_volume);
  if (!FileExists(scan.recovery_name)) {
    throw TRecoveryFileError(
        Fill(Tr("RecoveryRepair", "Não há ficheiro de recuperação: %1 não foi encontrado."),
             ShownText(scan.recovery_name)));
  }
  TRecoveryReader source(scan.recovery_name);
  scan.header = DecodeRecoveryHeader(source.Reader(), source.Size(), scan.recovery_name);
  // The header is decoded and the digest table checked before any volume is touched; either call
  // throws when the recovery file cannot be used.
  CheckRecoveryTable(scan.header, source.Reader(), scan.recovery_name);
  const TRecoveryHeader& header = scan.header;
  const TRecoveryShape& shape = header.shape;

  const size_t volumes = header.volumes.size();
  for (size_t v = 0; v < volumes; ++v) {
    scan.volume_names.push_back(HardDiskVolumeName(first_volume, static_cast<int32_t>(v + 1)));
  }
  // Non-strict parts: missing, short or unreadable volumes read as zeros and report false, so the
  // scan keeps going instead of throwing.
  TStreamParts parts(scan.volume_names, header.volumes, false);
  // Called before any block is read, so a recovery file belonging to another archive stops the
  // scan early.
  MatchRecoveryFile(header, first_volume, scan.recovery_name);
  scan.damaged.assign(volumes, 0);
  scan.rewrite.assign(volumes, false);
  scan.beyond_volumes.assign(volumes, false);
  for (size_t v = 0; v < volumes; ++v) {
    scan.missing.push_back(parts.Missing(v));
    // A volume that is not whole is rewritten whether or not its blocks' digests match.
    if (!parts.Whole(v)) scan.rewrite[v] = true;
  }

  const int32_t k = shape.data, m = shape.parity;
  const auto size = static_cast<size_t>(shape.block_size);
  const size_t row = static_cast<size_t>(k + m) * kDigestSize;
  // The buffers below hold one band of stripes, so memory grows with the band size, not with the
  // archive.
  const int64_t band = RecoveryBandStripes(k, m);
  std::vector<char> table(static_cast<size_t>(band) * row);
  std::vector<char> run(static_cast<size_t>(band) * size);
  std::vector<char> parity(static_cast<size_t>(band * m) * size);
  std::vector<TStripeDamage> lost(static_cast<size_t>(band));
  // Data block j of stripe s is block j * stripes + s, so column j's blocks for consecutive
  // stripes lie next to each other in the stream and one band of a column is a single read.
  for (int64_t first_stripe = 0; first_stripe < shape.stripes; first_stripe += band) {
    const int64_t stripes = std::min(band, shape.stripes - first_stripe);
    source.Read(header.TableOffset() + first_stripe * static_cast<int64_t>(row), table.data(),
                static_cast<size_t>(stripes) * row);
    for (int64_t q = 0; q < stripes; ++q) lost[q] = {first_stripe + q, {}, {}};
    for (int32_t j = 0; j < k; ++j) {
      const int64_t first = j * shape.stripes + first_stripe;
      // Example: with blocks 10, stripes 4 and k 3, column 2 starts at block 8, so only 2 of its 4
      // stripes hold real blocks; the rest lie past the data and are not checked.
      const int64_t real = std::clamp<int64_t>(shape.blocks - first, 0, stripes);
      if (real == 0) continue;
      const bool read = parts.Read(first * shape.block_size, run.data(),
                                   static_cast<size_t>(real) * size);
      for (int64_t q = 0; q < real; ++q) {
        char* data = run.data() + q * static_cast<int64_t>(size);
        // A run with a hole is read again block by block: only the blocks in the hole are lost.
        const bool whole = read || ReadBlock(parts, shape, first + q, data);
        // A matching digest means the block is good; an unreadable block and wrong bytes both
        // count as lost.
        if (whole && DigestOf(data, size) == DigestAt(table, q * row + j * kDigestSize)) continue;
        lost[q].data.push_back(static_cast<uint8_t>(j));
        ++scan.damaged_blocks;
        MarkVolumes(scan, parts, first + q);
      }
    }
    // Parity is stored stripe by stripe, m blocks each, so a band's parity is one contiguous read.
    source.Read(header.ParityOffset() + first_stripe * m * static_cast<int64_t>(size),
                parity.data(), static_cast<size_t>(stripes * m) * size);
    for (int64_t q = 0; q < stripes; ++q) {
      for (int32_t p = 0; p < m; ++p) {
        const char* block = parity.data() + (q * m + p) * static_cast<int64_t>(size);
        if (DigestOf(block, size) == DigestAt(table, q * row + (k + p) * kDigestSize)) continue;
        lost[q].parity.push_back(static_cast<uint8_t>(p));
        ++scan.damaged_parity;
      }
      // A stripe that lost only parity needs no rebuilding and is not recorded; its loss still
      // counts in damaged_parity.
      if (lost[q].data.empty()) continue;
      const size_t lost_blocks = lost[q].data.size() + lost[q].parity.size();
      // Lost parity counts as well, because it cannot serve as decoding input. Example: with m 2,
      // one lost data block plus two lost parity blocks makes 3 > 2, so beyond_blocks grows by 1.
      if (lost_blocks > static_cast<size_t>(m)) {
        // Its positions are not kept: it is refused whatever else is found.
        ++scan.beyond;
        scan.beyond_blocks += static_cast<int64_t>(lost_blocks) - m;
        for (const uint8_t j : lost[q].data) {
          MarkBeyond(scan, parts, int64_t{j} * shape.stripes + lost[q].stripe);
        }
      } else {
        // After the move, lost[q] is reassigned at the start of the next band before it is used
        // again.
        scan.stripes.push_back(std::move(lost[q]));
      }
    }
  }
  return scan;
}

std::string BeyondRepairText(const TRepairScan& scan) {
  std::vector<size_t> volumes;
  for (size_t v = 0; v < scan.beyond_volumes.size(); ++v) {
    if (scan.beyond_volumes[v]) volumes.push_back(v);
  }
  // When no volume is marked, the sentence speaks of the whole copy instead of naming volumes.
  const std::string what =
      volumes.empty() ? Tr("RecoveryRepair", "reparar esta cópia")
                      : Fill(Tr("RecoveryRepair", "reconstruir %1"), VolumesText(scan, volumes));
  std::string lost;
  // Each count picks its own agreement, giving four templates, so a catalogue can phrase every
  // combination whole.
  if (scan.damaged_blocks == 1) {
    lost = scan.beyond_blocks == 1
               ? Tr("RecoveryRepair", "perdeu-se %1 bloco de 4 KiB e falta %2 bloco")
               : Tr("RecoveryRepair", "perdeu-se %1 bloco de 4 KiB e faltam %2 blocos");
  } else {
    lost = scan.beyond_blocks == 1
               ? Tr("RecoveryRepair", "perderam-se %1 blocos de 4 KiB e falta %2 bloco")
               : Tr("RecoveryRepair", "perderam-se %1 blocos de 4 KiB e faltam %2 blocos");
  }
  return Fill(Tr("RecoveryRepair",
                 "Os dados de recuperação (%1 %) de %2 não chegam para %3: %4 além dos que se "
                 "podem reconstruir. Nada foi alterado."),
              scan.header.percent, ShownText(scan.first_volume), what,
              Fill(lost, GroupedCount(scan.damaged_blocks), GroupedCount(scan.beyond_blocks)));
}

std::vector<std::string> RepairVolumes(const TRepairScan& scan) {
  // Refused here too, since the scan it is given may be beyond repair.
  if (!scan.Repairable()) throw TRefusedError(BeyondRepairText(scan));
  const TRecoveryHeader& header = scan.header;
  const TRecoveryShape& shape = header.shape;
  const int32_t k = shape.data, m = shape.parity;
  const auto size = static_cast<size_t>(shape.block_size);
  TStreamParts parts(scan.volume_names, header.volumes, false);
  TRecoveryReader source(scan.recovery_name);

  // Each volume to rebuild: its readable bytes copied into a temporary beside it, of its length.
  struct TRebuilt {
    size_t volume;
    TTempFile temp;
    TFileLock lock;
    TByteFile file;
  };
  std::vector<std::unique_ptr<TRebuilt>> rebuilt;
  std::vector<TRebuilt*> of_volume(parts.Count(), nullptr);
  // Temporaries are named after the first volume and created in the same directory as the volumes
  // they replace, so each rename stays within one directory.
  const std::string label = BaseOf(NameOf(scan.first_volume));
  // Every volume lies beside the first.
  const std::string dir =
      DirectoryOf(scan.first_volume).empty() ? "." : DirectoryOf(scan.first_volume);
  std::vector<char> buffer(1 << 20);
  for (size_t v = 0; v < parts.Count(); ++v) {
    if (!scan.rewrite[v]) continue;
    auto entry = std::make_unique<TRebuilt>();
    entry->volume = v;
    TDestinationTemp temp = CreateDestinationTemp(dir, label);
    entry->temp = TTempFile(std::move(temp.name));
    entry->lock = std::move(temp.lock);
    entry->file.Open(entry->temp.Name(), TOpenMode::ReadWrite, TLinks::Refuse);
    // Copies the volume's recorded length, not its file size. A short volume is padded with zeros
    // and a long one is cut. Unreadable parts arrive as zeros, to be overwritten by decoded
    // blocks.
    for (int64_t at = 0; at < parts.VolumeLength(v);) {
      const auto n = static_cast<size_t>(
          std::min<int64_t>(parts.VolumeLength(v) - at, static_cast<int64_t>(buffer.size())));
      parts.Read(parts.VolumeStart(v) + at, buffer.data(), n);
      entry->file.Write(buffer.data(), static_cast<int32_t>(n));
      at += static_cast<int64_t>(n);
    }
    of_volume[v] = entry.get();
    rebuilt.push_back(std::move(entry));
  }

  const TErasureCode code(k, m);
  const size_t row = static_cast<size_t>(k + m) * kDigestSize;
  std::vector<char> digests(row);
  std::vector<char> sources(static_cast<size_t>(k) * size);
  std::vector<char> outputs(static_cast<size_t>(m) * size);
  // Each stripe listed here lost at most m blocks; the scan left out any stripe with more.
  for (const TStripeDamage& damage : scan.stripes) {
    const int64_t s = damage.stripe;
    // The stripe's digest row is read again so that each rebuilt block can be checked.
    source.Read(header.TableOffset() + s * static_cast<int64_t>(row), digests.data(), row);
    std::vector<int32_t> rows, lost(damage.data.begin(), damage.data.end());
    std::vector<uint8_t*> in, out;
    // Surviving rows are taken in order, data before parity, until k are found. Example: with k 4,
    // m 2 and data row 1 lost, the inputs are rows 0, 2, 3 and 4 (the first parity row).
    for (int32_t r = 0; r < k + m && static_cast<int32_t>(rows.size()) < k; ++r) {
      const bool gone =
          r < k ? std::find(damage.data.begin(), damage.data.end(), r) != damage.data.end()
                : std::find(damage.parity.begin(), damage.parity.end(), r - k) != damage.parity.end();
      if (gone) continue;
      char* block = sources.data() + rows.size() * size;
      if (r < k) {
        // The read result is not checked: the scan did not list this row as lost.
        ReadBlock(parts, shape, r * shape.stripes + s, block);
      } else {
        source.Read(header.ParityOffset() + (s * m + (r - k)) * static_cast<int64_t>(size), block,
                    size);
      }
      rows.push_back(r);
      in.push_back(reinterpret_cast<uint8_t*>(block));
    }
    for (size_t i = 0; i < lost.size(); ++i) {
      out.push_back(reinterpret_cast<uint8_t*>(outputs.data() + i * size));
    }
    // Decodes only the data rows listed in lost; lost parity is never rebuilt, only kept out of
    // the inputs.
    if (!code.Rebuild(rows, in.data(), lost, out.data(), shape.block_size)) {
      throw TRefusedError(BeyondRepairText(scan));
    }
    for (size_t i = 0; i < lost.size(); ++i) {
      const char* block = outputs.data() + i * size;
      // Each rebuilt block must match its stored digest before any of its bytes is written.
      if (DigestOf(block, size) != DigestAt(digests, static_cast<size_t>(lost[i]) * kDigestSize)) {
        throw TRecoveryFileError(Fill(Tr("RecoveryRepair",
                                         "O ficheiro de recuperação %1 não reconstrói os "
                                         "blocos perdidos. Nada foi alterado."),
                                      ShownText(scan.recovery_name)));
      }
      // The block's bytes into every volume that holds part of it.
      const int64_t start = (lost[i] * shape.stripes + s) * shape.block_size;
      // Example: a block at stream offset 12288 with a volume boundary at 14000 writes 1712 bytes
      // at offset 12288 of the first volume and 2384 bytes at offset 0 of the next.
      const int64_t end = std::min(start + shape.block_size, parts.Length());
      for (size_t v = parts.VolumeAt(start); v < parts.Count() && parts.VolumeStart(v) < end; ++v) {
        const int64_t from = std::max(start, parts.VolumeStart(v));
        const int64_t to = std::min(end, parts.VolumeStart(v) + parts.VolumeLength(v));
        // A volume without a temporary gets nothing; the scan marked every volume that a lost
        // block touches for rewriting.
        if (to <= from || of_volume[v] == nullptr) continue;
        of_volume[v]->file.Seek(from - parts.VolumeStart(v));
        of_volume[v]->file.Write(block + (from - start), static_cast<int32_t>(to - from));
      }
    }
  }

  // Every temporary is synced, closed, dated and given its mode before the first rename, so a
  // failure in this loop leaves all volumes as they were.
  for (auto& entry : rebuilt) {
    entry->file.Sync();
    entry->file.Close();
    // The set's date (shown, and naming a kept backup) is its volume 1's time: a rebuilt volume
    // keeps its own, and a missing one takes the recovery file's, written with the set.
    const size_t v = entry->volume;
    SetFileUtcTime(entry->temp.Name(), FileUtcTime(scan.missing[v] ? scan.recovery_name
                                                                   : scan.volume_names[v]));
    // Its mode is the set's, not the private one of a temporary file.
    if (const int32_t mode = RebuiltMode(scan, v); mode >= 0) {
      SetFileMode(entry->temp.Name(), mode);
    } else {
      TakeOverMode(entry->temp.Name(), scan.volume_names[v]);
    }
  }
  std::vector<std::string> lines;
  for (auto& entry : rebuilt) {
    const size_t v = entry->volume;
    const std::string& name = scan.volume_names[v];
    // Once the name belongs to the volume, the temporary is released.
    RenameFile(entry->temp.Name(), name);
    entry->temp.Release();
    const std::string number = IntToText(static_cast<int64_t>(v + 1));
    if (scan.missing[v]) {
      lines.push_back(Fill(Tr("RecoveryRepair", "Reconstruído o volume %1, que faltava: %2"),
                           number, ShownText(name)));
    } else {
      lines.push_back(Fill(Tr("RecoveryRepair", "Reparado o volume %1: %2 (%3)"), number,
                           ShownText(name),
                           CountText(scan.damaged[v], Tr("RecoveryRepair", "bloco reconstruído"),
                                     Tr("RecoveryRepair", "blocos reconstruídos"))));
    }
  }
  // The directory is synced once after all renames, and only when something was renamed.
  if (!rebuilt.empty()) SyncDirectory(dir);
  return lines;
}

TRepairOutlook RepairOutlookOf(const std::string& first_volume,
                               const std::string& repair_command) {
  TRepairOutlook outlook;
  // No recovery file lies beside the first volume.
  if (!FileExists(RecoveryFileName(first_volume))) {
    // A diskette set's recovery data is on a diskette of its own (its copy in the state folder):
    // the set is repaired once its diskettes are copied into one folder.
    std::string copy;
    // A copy in the state folder is looked for only for a set read from the drive-A directory.
    if (DirectoryOf(first_volume) == DriveADirectory()) {
      try {
        // Only the copy of this very set, found by the identity read from its first diskette.
        const TArchiveIdentity identity = ReadArchiveIdentity(first_volume);
        copy = StateRecoveryFileName(first_volume, identity);
        TArchiveIdentity recorded;
        // The copy is used only when its recorded identity equals the set's; a failed read or
        // another set's identity leaves copy empty.
        if (!ReadRecoveryIdentity(copy, recorded) || recorded != identity) copy.clear();
      } catch (const TSalvorError&) {
        copy.clear();
      }
    }
    if (!copy.empty()) {
      outlook.present = true;
      outlook.line =
          Fill(Tr("RecoveryRepair",
                  "Os dados de recuperação desta cópia estão na diskette de recuperação (e em "
                  "%1): copie os ficheiros de todas as diskettes e os dela para uma pasta e "
                  "repare-a aí com salvor-cli repair PASTA/%2"),
               copy, NameOf(first_volume));
    }
    // Without a usable copy, present stays false and line stays empty.
    return outlook;
  }
  outlook.present = true;
  try {
    const TRepairScan scan = ScanForRepair(first_volume);
    // For an intact copy, present is true, repairable false and line empty.
    if (scan.Intact()) return outlook;
    if (scan.Repairable()) {
      outlook.repairable = true;
      outlook.line =
          Fill(Tr("RecoveryRepair", "Os dados de recuperação podem reparar esta cópia: %1"),
               repair_command);
    } else {
      outlook.line = BeyondRepairText(scan);
    }
  } catch (const TSalvorError& error) {
    // A recovery file that cannot be used gives the error's own text as the line, with repairable
    // false.
    outlook.line = error.what();
  }
  return outlook;
}

}  // namespace salvor
