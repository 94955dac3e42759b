// Verification of a backup.
#include "restore/TArchiveVerifier.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <iterator>
#include <map>
#include <memory>
#include <thread>
#include <unordered_map>

#include "archive/ArchiveFormat.h"
#include "archive/CatalogueReader.h"
#include "archive/KeptHolders.h"
#include "archive/LinkEntries.h"
#include "archive/LinkEntryReader.h"
#include "archive/RestorePaths.h"
#include "archive/SealedHeader.h"
#include "archive/TArchiveReader.h"
#include "archive/TEntryReader.h"
#include "archive/VolumeJoiner.h"
#include "archive/VolumeLayout.h"
#include "compression/LZSS32.h"
#include "definitions/TMyBackup.h"
#include "integrity/RecoveryFileCheck.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/SafeDirectory.h"
#include "platform/TempFile.h"
#include "restore/ArchiveChecksums.h"
#include "restore/FileComparison.h"
#include "restore/NeededSetsCheck.h"
#include "routines/CountText.h"
#include "routines/ShownText.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

constexpr size_t kListed = 10;
constexpr int32_t kInProgress = 1, kDone = 2;

std::string N(int64_t value) { return IntToText(value); }

std::string ErrorLine(const std::exception& e) {
  std::string text = e.what();
  if (const auto* fe = dynamic_cast<const TFileError*>(&e); fe && !fe->FileName().empty()) {
    text += " (" + fe->FileName() + ")";
  }
  return text;
}

struct TLzssRun {
  TLzssRun() { LzssStartup(); }
  ~TLzssRun() { LzssShutdown(); }
};

// A name met twice in one directory of the archive (twice in a section, or in two sections of
// the same path): no backup writes one; a restore keeps the later file under it, and a hard link
// to the earlier one gets a copy of that one's bytes. One problem per later entry.
std::vector<std::string> DuplicateNames(const TMyBackup& catalogue) {
  // A name can repeat only among the sections of one directory: the names are held one
  // directory at a time, so that a catalogue of many files costs the memory of its largest
  // directory, not of all its names.
  std::map<std::string, std::vector<int32_t>> sections_of;
  for (int32_t s = 0; s < catalogue.SectionCount(); ++s) {
    sections_of[catalogue.Section(s)->Path].push_back(s);
  }
  std::map<std::pair<int32_t, int32_t>, std::string> found;  // in catalogue order
  for (const auto& [path, sections] : sections_of) {
    std::unordered_map<std::string, std::pair<int32_t, int32_t>> first;  // name -> s, f
    for (const int32_t s : sections) {
      const TBackupSection& section = *catalogue.Section(s);
      for (int32_t f = 0; f < section.FileCount; ++f) {
        const std::string name = section.GetFile(f).Name;
        const auto [at, added] = first.try_emplace(name, s, f);
        if (added) continue;
        found[{s, f}] =
            Fill(Tr("TArchiveVerifier",
                    "Secção %1, ficheiro %2 '%3': nome repetido na "
                    "pasta %4 (já na secção %5, ficheiro %6)"),
                 N(s + 1), N(f + 1), name, path, N(at->second.first + 1), N(at->second.second + 1));
      }
    }
  }
  std::vector<std::string> problems;
  for (auto& [where, text] : found) problems.push_back(std::move(text));
  return problems;
}

// The walk over one archive stream.
class TWalk {
 public:
  TWalk(TRestoreView& view, const bool& cancel, TMyBackup& catalogue, const TArchiveHeader& header,
        const std::vector<int64_t>& records, const std::vector<std::string>* dirs,
        const TArchiveChecksums& checks, const std::vector<std::string>* roots,
        TVerifyReport& report, THolderSets* holders)
      : view_(view),
        cancel_(cancel),
        catalogue_(catalogue),
        header_(header),
        records_(records),
        dirs_(dirs),
        checks_(checks),
        roots_(roots),
        report_(report),
        holders_(holders) {}

  void Run(TArchiveReader& stream);

 private:
  void Problem(const std::string& text) { report_.problems.push_back(text); }
  // False when the walk cannot go on. record: the entry's number among the catalogue's kept
  // records; entry: among all the stream's entries (the check file's order), left-out ones too.
  bool CheckEntry(TArchiveReader& stream, TEntryReader& entries, const std::string& where,
                  const TFileItem& item, size_t record, size_t entry, int32_t section);
  // Counts the comparison of one entry with the file at dest ("" when it has no place).
  void Count(TFileComparison* comparison, const std::string& dest, const TFileItem& item,
             int32_t section);
  // A link entry (full format) whose head was read: its stored bytes checked, a hard link's
  // reference among the earlier content entries, and with dirs_ compared with what is there.
  void CheckLink(TArchiveReader& stream, const std::string& where, const TEntryHead& head,
                 const TFileItem& item, size_t entry, int32_t section);
  // A reference to an earlier set's entry (106), checked against the file's record without
  // reading that set.
  void CheckHeldReference(TArchiveReader& stream, const std::string& where, const TEntryHead& head,
                          size_t record);
  // Counts the comparison of a link: -1 missing, 0 different, 1 identical.
  void CountLink(int state, const std::string& dest);
  void CheckMagic(TArchiveReader& stream, int64_t position);
  // The directory of a section to compare with, reached from its root without following a link
  // below it; nullptr when it cannot be reached so.
  const TSafeDirectory* SectionDirectory(int32_t section);

  TRestoreView& view_;
  const bool& cancel_;
  TMyBackup& catalogue_;
  const TArchiveHeader& header_;
  const std::vector<int64_t>& records_;
  const std::vector<std::string>* dirs_;
  const TArchiveChecksums& checks_;
  const std::vector<std::string>* roots_;  // per section, "" for its own directory
  TVerifyReport& report_;
  // Where a 106 set's entries find the earlier sets; nullptr: such an entry's reference is
  // checked against its record, and what it refers to is not read (the read-back of a new set).
  THolderSets* holders_;
  int32_t open_section_ = -1;
  TSafeDirectory section_dir_;
  TEarlierEntries earlier_;  // the content entries met so far (full format)
  int32_t current_file_ = 0;  // of the entry being checked, within its section
};

const TSafeDirectory* TWalk::SectionDirectory(int32_t section) {
  if (section != open_section_) {
    open_section_ = section;
    section_dir_ = TSafeDirectory();
    std::string dir = (*dirs_)[static_cast<size_t>(section)];
    if (dir.empty()) dir = "/";
    std::string root = roots_ && static_cast<size_t>(section) < roots_->size()
                           ? (*roots_)[static_cast<size_t>(section)]
                           : "";
    std::string rest;
    if (root.empty() || !PathBelow(dir, root, rest, false)) {
      root = dir;  // the section's own directory may be a link the user made
      rest.clear();
    }
    try {
      section_dir_ = TSafeDirectory(root, rest, false);
    } catch (const std::exception&) {
      // missing, or reached only through a link: nothing there to compare with
    }
  }
  return section_dir_.IsOpen() ? &section_dir_ : nullptr;
}

void TWalk::Count(TFileComparison* comparison, const std::string& dest, const TFileItem& item,
                  int32_t section) {
  auto note = [](std::vector<std::string>& list, const std::string& name) {
    if (list.size() < kListed) list.push_back(name);
  };
  if (!comparison || comparison->Missing()) {
    ++report_.missing;
    note(report_.missing_files,
         dest.empty() ? JoinPath((*dirs_)[static_cast<size_t>(section)], item.Name) : dest);
  } else if (comparison->Identical()) {
    ++report_.identical;
  } else {
    ++report_.different;
    note(report_.different_files, dest);
  }
}

void TWalk::CountLink(int state, const std::string& dest) {
  if (state < 0) {
    ++report_.missing;
    if (report_.missing_files.size() < kListed) report_.missing_files.push_back(dest);
  } else if (state > 0) {
    ++report_.identical;
  } else {
    ++report_.different;
    if (report_.different_files.size() < kListed) report_.different_files.push_back(dest);
  }
}

void TWalk::CheckLink(TArchiveReader& stream, const std::string& where, const TEntryHead& head,
                      const TFileItem& item, size_t entry, int32_t section) {
  ++report_.files_checked;
  const TDigest* recorded = checks_.Content(entry, section, item.Name);
  if (checks_.present && !checks_.sealed && recorded == nullptr) {
    Problem(
        Fill(Tr("TArchiveVerifier", "%1: o ficheiro de verificação não tem este ficheiro"), where));
  }
  TLinkEntry link;
  TEarlierEntries::TPlace source;
  try {
    link = ReadLinkEntry(stream, head, item);
    if (link.kind == kHardLink) source = earlier_.Referred(link.reference);
  } catch (const TLinkEntryError& e) {
    Problem(where + ": " + e.what());
    stream.Seek(head.data_start + head.stored_size);
    if (dirs_) CountLink(0, JoinPath((*dirs_)[static_cast<size_t>(section)], item.Name));
    return;
  }
  const std::string bytes = link.kind == kSymbolicLink ? link.target : HardLinkBytes(link.reference);
  if (recorded != nullptr) {
    TStreamHash content;
    content.Update(bytes.data(), bytes.size());
    if (content.Digest() != *recorded) Problem(ContentMismatchText(where));
  }
  if (!dirs_) return;
  std::string dest;
  if (!DestinationOf((*dirs_)[static_cast<size_t>(section)], item.Name, dest)) {
    CountLink(-1, JoinPath((*dirs_)[static_cast<size_t>(section)], item.Name));
    return;
  }
  if (link.kind == kSymbolicLink) {
    const TSafeDirectory* dir = SectionDirectory(section);
    std::string there;
    if (dir == nullptr || !dir->HasEntry(item.Name)) {
      CountLink(-1, dest);
    } else {
      CountLink(dir->ReadSymbolicLink(item.Name, there) && there == link.target ? 1 : 0, dest);
    }
    return;
  }
  // A hard link is identical when it is the same file as the one its earlier entry gave.
  const std::string source_name = catalogue_.Section(source.section)->GetFile(source.file).Name;
  uint64_t device = 0, inode = 0, source_device = 0, source_inode = 0;
  bool source_found = false;
  if (const TSafeDirectory* dir = SectionDirectory(source.section)) {
    source_found = dir->FileIdentity(source_name, source_device, source_inode);
  }
  const TSafeDirectory* dir = SectionDirectory(section);
  if (dir == nullptr || !dir->HasEntry(item.Name)) {
    CountLink(-1, dest);
    return;
  }
  CountLink(source_found && dir->FileIdentity(item.Name, device, inode) &&
                    device == source_device && inode == source_inode
                ? 1
                : 0,
            dest);
}

void TWalk::CheckMagic(TArchiveReader& stream, int64_t position) {
  std::string magic(kArchiveMagic.size(), '\0');
  stream.Seek(position);
  stream.Read(magic.data(), static_cast<int64_t>(magic.size()));
  if (magic != header_.magic) {
    Problem(Fill(Tr("TArchiveVerifier", "Marca ZDFK em falta na posição %1"), N(position)));
  }
}

bool TWalk::CheckEntry(TArchiveReader& stream, TEntryReader& entries, const std::string& where,
                       const TFileItem& item, size_t record, size_t entry, int32_t section) {
  const int64_t record_offset = records_[record];
  if (item.InfoPos != record_offset) {
    Problem(Fill(Tr("TArchiveVerifier", "%1: InfoPos %2 difere da posição do registo %3"), where,
                 N(item.InfoPos), N(record_offset)));
  }
  const int64_t position = stream.Position();
  // A 107 file held by an earlier set has no entry: the walk reads it from that set.
  const bool no_entry = HasNoEntry(header_.version, item);
  if (item.DataPos != position && !no_entry) {
    Problem(Fill(Tr("TArchiveVerifier", "%1: DataPos %2 difere da posição dos dados %3"), where,
                 N(item.DataPos), N(position)));
  }
  const bool extended = IsExtendedVersion(header_.version);
  const TContentRecord held =
      no_entry && record < header_.contents.size() ? header_.contents[record] : TContentRecord{};
  const TEntryHead head =
      no_entry ? HeldHead(item, held.holder, held.holder_pos) : entries.ReadHead();
  const bool link = IsLinkEntry(header_.version, item.Compressed) ||
                    IsLinkEntry(header_.version, head.compressed);
  if (!link && !no_entry && IsFullVersion(header_.version)) {
    earlier_.Add(position, section, current_file_);
  }
  const std::string& name = head.name;
  const uint8_t compressed = head.compressed;
  const int64_t length = head.stored_size;
  if (name != item.Name) {
    Problem(Fill(Tr("TArchiveVerifier",
                    "%1: Discrepância entre nomes de ficheiros no directório e nos dados! ('%2')"),
                 where, name));
  }
  if (!(extended ? IsSafePosixName(item.Name) : IsSafeEntryName(item.Name))) {
    Problem(Fill(Tr("TArchiveVerifier", "%1: nome que não pode ser reposto"), where));
  }
  if (compressed != item.Compressed) {
    Problem(Fill(Tr("TArchiveVerifier", "%1: indicação de compressão %2 difere do catálogo %3"),
                 where, N(compressed), N(item.Compressed)));
  }
  // An entry of the full format stored as it is has exactly the file's length; a zstd frame
  // (105) may have any length; an LZSS stream says whether its length differs.
  const bool raw = IsFullVersion(header_.version) && item.Compressed == kStoredRaw;
  const bool zstd = IsZstdVersion(header_.version) &&
                    (item.Compressed == kZstdFrame || item.Compressed == kZstdDictionaryFrame ||
                     item.Compressed == kSharedContent ||
                     (IsHoldingVersion(header_.version) && item.Compressed == kHeldContent));
  if (!link && !zstd &&
      (raw ? item.StoredSize != item.Size
           : (item.StoredSize != item.Size) != (item.Compressed != 0))) {
    Problem(Fill(Tr("TArchiveVerifier",
                    "%1: indicação de compressão %2 não corresponde aos "
                    "tamanhos"),
                 where, N(item.Compressed)));
  }
  if (length != item.StoredSize) {
    Problem(Fill(Tr("TArchiveVerifier", "%1: tamanho guardado %2 difere do catálogo %3"), where,
                 N(length), N(item.StoredSize)));
  }
  if (!entries.StoredBytesPresent(head)) {
    Problem(Fill(Tr("TArchiveVerifier", "%1: tamanho guardado %2 passa o fim dos dados"), where,
                 N(length)));
    return false;
  }
  if (link) {
    CheckLink(stream, where, head, item, entry, section);
    return true;
  }
  if (holders_ == nullptr && IsHoldingVersion(header_.version) &&
      item.Compressed == kHeldContent) {
    if (no_entry) {
      ++report_.files_checked;
      return true;
    }
    CheckHeldReference(stream, where, head, record);
    ++report_.files_checked;
    return true;
  }
  std::string dest;
  std::unique_ptr<TFileComparison> comparison;
  if (dirs_ && DestinationOf((*dirs_)[static_cast<size_t>(section)], item.Name, dest)) {
    if (const TSafeDirectory* dir = SectionDirectory(section)) {
      comparison = std::make_unique<TFileComparison>(*dir, item.Name);
    }
  }
  std::string mismatch;
  const TDigest* recorded = checks_.Content(entry, section, item.Name);
  if (checks_.present && !checks_.sealed && recorded == nullptr) {
    Problem(
        Fill(Tr("TArchiveVerifier", "%1: o ficheiro de verificação não tem este ficheiro"), where));
  }
  TStreamHash content;
  try {
    entries.Expand(
        head, item,
        [&](const uint8_t* block, int32_t count) {
          if (comparison) comparison->Feed(block, count);
          if (recorded != nullptr) content.Update(block, static_cast<size_t>(count));
        },
        [&](int32_t) { view_.ProcessEvents(); });
  } catch (const TEntryCheckError& e) {
    mismatch = !e.Why().empty()
                   ? where + ": " + e.Why()
                   : Fill(Tr("TArchiveVerifier",
                             "%1: tamanho expandido %2 difere do tamanho registado %3"),
                          where, N(e.Expanded()), N(e.Recorded()));
  }
  if (mismatch.empty() && recorded != nullptr && content.Digest() != *recorded) {
    mismatch = ContentMismatchText(where);
  }
  if (dirs_) Count(comparison.get(), dest, item, section);
  if (!mismatch.empty()) {
    Problem(mismatch);
    report_.damaged_files.push_back(JoinPath(catalogue_.Section(section)->Path, item.Name));
  }
  ++report_.files_checked;
  return true;
}

void TWalk::CheckHeldReference(TArchiveReader& stream, const std::string& where,
                               const TEntryHead& head, size_t record) {
  stream.Seek(head.data_start);
  if (head.stored_size != kHeldContentBytes) {
    stream.Seek(head.data_start + head.stored_size);
    return;  // its stored size differs from the record's: already a problem
  }
  const int32_t holder = stream.ReadInt32();
  const int64_t position = stream.ReadInt64();
  const bool agrees = record < header_.contents.size() &&
                      header_.contents[record].holder == holder &&
                      header_.contents[record].holder_pos == position;
  if (!agrees) {
    Problem(Fill(Tr("TArchiveVerifier",
                    "%1: a referência a outro conjunto (%2, posição %3) difere do catálogo"),
                 where, N(holder), N(position)));
  }
}

void TWalk::Run(TArchiveReader& stream) {
  if (header_.total_length != stream.Size()) {
    Problem(Fill(Tr("TArchiveVerifier", "Comprimento total %1 difere do tamanho dos dados %2"),
                 N(header_.total_length), N(stream.Size())));
  }
  CheckMagic(stream, header_.catalogue_end);
  for (std::string& problem : DuplicateNames(catalogue_)) Problem(problem);
  size_t record = 0, entry = 0;
  size_t next_left_out = 0;
  TEntryReader entries(stream, header_.version, &header_.properties);
  entries.SetHolders(holders_);
  // The entries that the catalogue left out are read past, each a problem of its own.
  auto skip_left_out = [&](int32_t section, int32_t before) {
    const std::vector<TLeftOutRecord>& left_out = header_.left_out;
    while (next_left_out < left_out.size() && left_out[next_left_out].section == section &&
           left_out[next_left_out].before == before) {
      Problem(Fill(Tr("TArchiveVerifier", "Secção %1: %2"), N(section + 1),
                   LeftOutText(left_out[next_left_out])));
      entries.Skip();
      ++entry;
      ++next_left_out;
    }
  };
  const int32_t sections = catalogue_.SectionCount();
  for (int32_t i = 0; i < sections; ++i) {
    const TBackupSection& section = *catalogue_.Section(i);
    view_.SetSectionCounter(i + 1, sections);
    view_.SetSectionState(i + 1, kInProgress);
    for (int32_t j = 0; j < section.FileCount; ++j, ++record, ++entry) {
      skip_left_out(i, j);
      const TFileItem item = section.GetFile(j);
      const std::string where = Fill(Tr("TArchiveVerifier", "Secção %1, ficheiro %2 '%3'"),
                                     N(i + 1), N(j + 1), item.Name);
      view_.SetCurrentFile(item.Name);
      current_file_ = j;
      if (!CheckEntry(stream, entries, where, item, record, entry, i)) return;
      if (header_.total_length > 0) {
        view_.SetTotalProgress(static_cast<int32_t>(
            std::clamp<int64_t>(stream.Position() * 100 / header_.total_length, 0, 100)));
      }
      if (cancel_) return;
      view_.SetSectionDone(i + 1, j + 1);
    }
    skip_left_out(i, section.FileCount);
    view_.SetSectionState(i + 1, kDone);
  }
  const int64_t closing = stream.Size() - static_cast<int64_t>(kArchiveMagic.size());
  if (const auto& packed = header_.properties.packed) {
    // A 107 stream holds its packed catalogue between the last entry and the closing magic.
    if (stream.Position() != packed->position) {
      Problem(Fill(Tr("TArchiveVerifier",
                      "A última entrada acaba na posição %1, o catálogo está na posição %2"),
                   N(stream.Position()), N(packed->position)));
    }
    if (packed->position + packed->packed_length <= stream.Size()) {
      stream.Seek(packed->position + packed->packed_length);
    }
  }
  if (stream.Position() != closing) {
    Problem(Fill(Tr("TArchiveVerifier",
                    "A última entrada acaba na posição %1, a marca final está na posição %2"),
                 N(stream.Position()), N(closing)));
  }
  if (closing >= stream.Position()) CheckMagic(stream, closing);
}

}  // namespace

std::string NothingWrittenText(const TVerifyReport& report) {
  return Fill(Tr("TArchiveVerifier", "Nada foi escrito: %1, %2, %3 em falta"),
              CountText(report.identical, Tr("TArchiveVerifier", "idêntico"),
                        Tr("TArchiveVerifier", "idênticos")),
              CountText(report.different, Tr("TArchiveVerifier", "diferente"),
                        Tr("TArchiveVerifier", "diferentes")),
              N(report.missing));
}

std::string DamagedText(const TVerifyReport& report) {
  std::string text;
  auto list = [&](const std::string& head, const std::vector<std::string>& names) {
    if (names.empty()) return;
    text += (text.empty() ? "" : "\n") + head;
    for (size_t i = 0; i < names.size() && i < kListed; ++i) text += "\n  " + ShownText(names[i]);
    if (names.size() > kListed) {
      text += "\n  " + Fill(Tr("TArchiveVerifier", "(e mais %1)"),
                            N(static_cast<int64_t>(names.size() - kListed)));
    }
  };
  list(Tr("TArchiveVerifier", "Volumes danificados:"), report.damaged_volumes);
  list(Tr("TArchiveVerifier", "Ficheiros danificados:"), report.damaged_files);
  return text;
}

std::string ComparisonText(const TVerifyReport& report) {
  std::string text = Fill(Tr("TArchiveVerifier", "Idênticos: %1, diferentes: %2, em falta: %3"),
                          N(report.identical), N(report.different), N(report.missing));
  auto list = [&](const std::string& head, const std::vector<std::string>& names, int32_t count) {
    if (count == 0) return;
    text += "\n" + head;
    for (const auto& name : names) text += "\n  " + ShownText(name);
    if (count > static_cast<int32_t>(names.size())) {
      text += "\n  " + Fill(Tr("TArchiveVerifier", "(e mais %1)"),
                            N(count - static_cast<int32_t>(names.size())));
    }
  };
  list(Tr("TArchiveVerifier", "Diferentes do disco:"), report.different_files, report.different);
  list(Tr("TArchiveVerifier", "Em falta no disco:"), report.missing_files, report.missing);
  return text;
}

// The volumes' digests read on a thread of their own. Its results are taken by Finish; a check
// still under way when the object goes (a cancel, an error of the walk) is stopped at its next
// block and joined.
class TVolumeCheckThread {
 public:
  TVolumeCheckThread() = default;
  ~TVolumeCheckThread() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  TVolumeCheckThread(const TVolumeCheckThread&) = delete;
  TVolumeCheckThread& operator=(const TVolumeCheckThread&) = delete;

  // Starts the check of hard-disk volumes against the volumes that data records (copied: the
  // thread may outlive the caller's data when an error unwinds it).
  void Start(const std::string& first_volume, const TCheckData& data) {
    TCheckData volumes;
    volumes.volumes = data.volumes;
    thread_ = std::thread([this, first_volume, volumes = std::move(volumes)] {
      try {
        problems_ = CheckVolumeDigests(first_volume, false, volumes, &damaged_, &stop_);
      } catch (const TVolumeCheckStopped&) {
        problems_.clear();
      } catch (...) {
        error_ = std::current_exception();
      }
    });
  }
  // Waits for the check and puts its problems into report at index at (after the catalogue's),
  // its damaged volumes with them. Rethrows what the check threw.
  void Finish(TVerifyReport& report, size_t at) {
    if (!thread_.joinable()) return;
    thread_.join();
    if (error_) std::rethrow_exception(error_);
    report.problems.insert(report.problems.begin() + static_cast<std::ptrdiff_t>(at),
                           std::make_move_iterator(problems_.begin()),
                           std::make_move_iterator(problems_.end()));
    report.damaged_volumes = std::move(damaged_);
  }
  // As Finish after the walk failed: what the check found is kept, what it threw is not.
  void FinishAfterError(TVerifyReport& report, size_t at) noexcept {
    try {
      Finish(report, at);
    } catch (...) {
      // The walk's error is the one reported.
    }
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::vector<std::string> problems_;
  std::vector<std::string> damaged_;
  std::exception_ptr error_;
};

TArchiveVerifier::TArchiveVerifier(TRestoreView& view) : view_(view) {}

TVerifyReport TArchiveVerifier::Verify(const std::string& first_volume,
                                       const std::vector<std::string>* compare_dirs,
                                       const std::vector<std::string>* compare_roots, bool quick) {
  TVerifyReport report = VerifyArchive(first_volume, compare_dirs, compare_roots, quick);
  if (report.cancelled) return report;
  // A full verification reads what the version needs of earlier sets; a quick one checks
  // those sets' volumes as it checks the version's own.
  if (quick) CheckNeededSets(first_volume, report);
  // A recovery file that could not repair the set the day it is needed is said now.
  const TRecoveryFileCheck recovery = CheckRecoveryFileOf(first_volume);
  if (!recovery.Sound()) {
    report.recovery_problem = RecoveryFileProblemText(recovery, report.problems.empty());
    report.problems.push_back(report.recovery_problem);
  }
  return report;
}

TVerifyReport TArchiveVerifier::VerifyArchive(const std::string& first_volume,
                                              const std::vector<std::string>* compare_dirs,
                                              const std::vector<std::string>* compare_roots,
                                              bool quick) {
  TVerifyReport report;
  cancel_ = false;
  std::string joined_name;  // the joined stream, while there is one
  // The volumes' digests, read while the entries are expanded; their problems go after the
  // catalogue's.
  TVolumeCheckThread volumes;
  size_t volume_problems_at = 0;
  try {
    TMyBackup catalogue;
    TArchiveHeader header;
    std::vector<int64_t> records;
    // An encrypted set's volumes are checked against its check file without its key (without a
    // check file, its structure is read as any set's, with the key).
    if (quick && SealedHeaderOf(first_volume)) {
      const TArchiveChecksums checks = TArchiveChecksums::Find(first_volume);
      if (checks.present) {
        report.checksums = true;
        if (!checks.catalogue_agrees) {
          report.problems.push_back(CatalogueMismatchText(first_volume, checks.file));
        }
        report.volumes_checked = static_cast<int32_t>(checks.data.volumes.size());
        for (std::string& problem :
             CheckVolumeDigests(first_volume, false, checks.data, &report.damaged_volumes)) {
          report.problems.push_back(std::move(problem));
        }
        return report;
      }
    }
    {
      TArchiveReader first(first_volume);
      if (!ReadCatalogue(first, catalogue, header, &records)) {
        report.problems.push_back(
            Tr("TArchiveVerifier", "O ficheiro não é uma cópia de segurança Salvor."));
        return report;
      }
    }
    if (compare_dirs && compare_dirs->size() != static_cast<size_t>(catalogue.SectionCount())) {
      compare_dirs = nullptr;  // not this catalogue's sections: nothing to compare with
    }
    report.compared = compare_dirs != nullptr;
    // The volumes against the check file: a damaged volume is named before any problem of the
    // entries. Unless only the volumes are wanted, they are read on a thread of their own while
    // the entries are expanded: the two reads of the set take the time of one.
    const TArchiveChecksums checks = TArchiveChecksums::Find(first_volume);
    report.checksums = checks.present;
    bool volumes_wanted = false;
    if (checks.present) {
      view_.SetStage(Tr("TArchiveVerifier", "Verificando volumes"));
      if (!checks.catalogue_agrees) {
        report.problems.push_back(CatalogueMismatchText(first_volume, checks.file));
      }
      volume_problems_at = report.problems.size();
      report.volumes_checked = static_cast<int32_t>(checks.data.volumes.size());
      const bool diskettes = VolumeLayoutOf(catalogue.Options).diskettes;
      if (quick) {
        for (std::string& problem : CheckVolumeDigests(first_volume, diskettes, checks.data,
                                                       &report.damaged_volumes)) {
          report.problems.push_back(std::move(problem));
        }
        return report;
      }
      volumes_wanted = !diskettes;
    } else {
      report.structure_only = StructureOnlyText(checks.note);
      // A check file that is there but cannot be trusted is a problem in itself.
      if (!checks.why.empty()) report.problems.push_back(checks.why);
    }
    if (header.cat_size != header.catalogue_end) {
      report.problems.push_back(
          Fill(Tr("TArchiveVerifier", "CatSize %1 difere do fim do catálogo %2"),
               N(header.cat_size), N(header.catalogue_end)));
    }
    TLzssRun lzss;
    std::vector<uint8_t> buffer(kCopyChunk);
    std::string stream_name = first_volume;
    TTempFile joined_file;
    // An encrypted set's volumes are read in place: its reader opens them beside the first.
    const bool joined = VolumeLayoutOf(catalogue.Options).joined && !checks.sealed;
    // Volumes that are joined first are read by the join: their check starts after it, so that
    // one medium is not read in two places at once.
    if (volumes_wanted && !joined) volumes.Start(first_volume, checks.data);
    if (joined) {
      // As it is, as the restore engine gives it (the terminal tells it by its text).
      view_.SetStage(TrNoop("TRestoreEngine", "Reconstruindo dados"));
      joined_file = TTempFile(CreateTempFile("", "SLV"));
      joined_name = joined_file.Name();
      TByteFile joined(joined_file.Name(), TOpenMode::Create);
      const TJoinResult result = JoinVolumes(first_volume, catalogue, header.volume_count, view_,
                                             joined, buffer, [this] { return !cancel_; });
      joined.Close();
      if (result.outcome == TJoinResult::Missing) {
        if (volumes_wanted) volumes.Start(first_volume, checks.data);
        volumes.Finish(report, volume_problems_at);
        report.problems.push_back(MissingVolumeText(result.volume, result.name));
        return report;
      }
      if (result.outcome == TJoinResult::Cancelled) {
        report.cancelled = true;
        return report;
      }
      stream_name = joined_file.Name();
      if (volumes_wanted) volumes.Start(first_volume, checks.data);
    }
    TArchiveReader stream(stream_name);
    std::unique_ptr<TKeptHolders> holders;
    if (IsHoldingVersion(header.version) && held_read_) {
      holders = std::make_unique<TKeptHolders>(first_volume, header.properties.holders);
    }
    TWalk(view_, cancel_, catalogue, header, records, compare_dirs, checks, compare_roots, report,
          holders.get())
        .Run(stream);
    report.cancelled = cancel_;
    if (!report.cancelled) volumes.Finish(report, volume_problems_at);
  } catch (const TFileError& e) {
    volumes.FinishAfterError(report, volume_problems_at);
    report.problems.push_back(ErrorLine(NamedForTheUser(e, first_volume, joined_name)));
  } catch (const std::exception& e) {
    volumes.FinishAfterError(report, volume_problems_at);
    report.problems.push_back(ErrorLine(e));
  }
  return report;
}

}  // namespace salvor
