// Header and catalogue of an archive stream.
#include "restore/CatalogueReader.h"

#include <algorithm>

#include "backup/ArchiveFormat.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

// Smallest section record: three empty short strings and two Int32.
constexpr int64_t kMinSectionRecord = 3 + 8;
// Smallest file record: the fixed part and an empty name.
constexpr int64_t kMinFileRecord = kFileRecordFixed + 1;

// A count read from the data: negative or larger than the bytes behind it can hold ends here.
void CheckCount(const TArchiveReader& in, int32_t count, int64_t min_record) {
  // The product is taken in 64 bits, so a count near 2^31 cannot overflow. A count whose smallest
  // records would need more bytes than remain throws before the loop runs.
  if (count < 0 || static_cast<int64_t>(count) * min_record > in.Remaining()) in.ThrowBeyondEnd();
}

void ReadFileRecord(TArchiveReader& in, TBackupSection& section,
                    std::vector<int64_t>* record_offsets) {
  // The offset is taken before any field is read, so each one is the start of its record, in
  // catalogue order across all sections.
  if (record_offsets) record_offsets->push_back(in.Position());
  TFileItem item;
  item.Volume = in.ReadInt32();
  item.InfoPos = in.ReadInt32();
  item.DataPos = in.ReadInt32();
  item.Size = in.ReadInt32();
  item.Time = in.ReadInt32();
  item.Attr = in.ReadInt32();
  item.StoredSize = in.ReadInt32();
  item.Compressed = in.ReadByte();
  item.Name = in.ReadShortString();
  section.PutFile(-1, item);
}

}  // namespace

bool ReadCatalogue(TArchiveReader& in, TMyBackup& catalogue, TArchiveHeader& header,
                   std::vector<int64_t>* record_offsets) {
  in.Seek(0);
  // A file shorter than the magic reads only the bytes it has.
  std::string magic(static_cast<size_t>(std::min<int64_t>(in.Size(), kArchiveMagic.size())), '\0');
  in.Read(magic.data(), static_cast<int64_t>(magic.size()));
  const size_t sig = std::min(magic.size(), kArchiveSignature.size());
  // An empty file, or one whose bytes differ from the signature, is not an archive: false, not an
  // error.
  if (magic.compare(0, sig, kArchiveSignature.substr(0, sig)) != 0 || magic.empty()) {
    header.catalogue_end = in.Position();
    return false;
  }
  // A file that matches the signature but ends before the full magic is a truncated archive and
  // throws.
  if (magic.size() < kArchiveMagic.size()) in.ThrowBeyondEnd();
  header.magic = magic;
  // The version is the text that follows the signature within the magic.
  header.version = TextToInt(magic.substr(kArchiveSignature.size()));

  std::string label(kLabelBytes, '\0');
  in.Read(label.data(), kLabelBytes);
  // Every NUL is removed, not only trailing padding.
  label.erase(std::remove(label.begin(), label.end(), '\0'), label.end());
  catalogue.SetLabel(label);

  header.volume_count = in.ReadInt32();
  header.cat_size = in.ReadInt32();
  header.total_length = in.ReadInt32();

  catalogue.SetTitle(in.ReadShortString());
  catalogue.SetAuthor(in.ReadShortString());
  catalogue.SetDate(in.ReadDouble());
  catalogue.SetNotes(in.ReadShortString());
  catalogue.SetOptions(in.ReadInt32());
  catalogue.SetVolSizes(in.ReadInt32());

  const int32_t section_count = in.ReadInt32();
  // Each section record is checked against its smallest possible size before any section is
  // created.
  CheckCount(in, section_count, kMinSectionRecord);
  for (int32_t i = 0; i < section_count; ++i) {
    TBackupSection& section = *catalogue.Section(catalogue.NewSection());
    section.SetPath(in.ReadShortString());
    section.SetIncludeText(in.ReadShortString());
    section.SetExcludeText(in.ReadShortString());
    section.ParentIndex = in.ReadInt32();
    const int32_t file_count = in.ReadInt32();
    CheckCount(in, file_count, kMinFileRecord);
    for (int32_t j = 0; j < file_count; ++j) ReadFileRecord(in, section, record_offsets);
  }
  // On success catalogue_end is where the catalogue ends; on a signature mismatch it is where
  // reading stopped.
  header.catalogue_end = in.Position();
  return true;
}

}  // namespace salvor
