// The property block of a version-105 header.
#include "archive/SetProperties.h"

#include <set>

#include "archive/ArchiveFormat.h"
#include "archive/TArchiveReader.h"
#include "platform/Errors.h"
#include "platform/Utf8.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

// Each property is a UInt16 tag, an Int32 length and then the bytes, the layout ReadSetProperties
// walks.
void PutProperty(std::string& out, uint16_t tag, const std::string& bytes) {
  PutUInt16(out, tag);
  PutInt32(out, static_cast<int32_t>(bytes.size()));
  out.append(bytes);
}

}  // namespace

std::string EncodeSetProperties(const TSetProperties& properties) {
  std::string block;
  // A codec of 0 means none is recorded, so no codec property is written. Otherwise the body is
  // two bytes, codec then level.
  if (properties.codec != 0) {
    PutProperty(block, kPropertyCodec,
                {static_cast<char>(properties.codec), static_cast<char>(properties.level)});
  }
  if (!properties.dictionary.empty()) {
    PutProperty(block, kPropertyDictionary, properties.dictionary);
  }
  // The flag is carried by the tag alone, with a body of zero bytes.
  if (properties.every_file_read) PutProperty(block, kPropertyEveryFileRead, std::string());
  // holder_room of -1 means the set has no table. Zero or more writes one, even an empty one.
  if (properties.holder_room >= 0) {
    PutProperty(block, kPropertyHolders,
                EncodeHolderTable(properties.holders, properties.holder_room));
  }
  if (properties.packed) {
    PutProperty(block, kPropertyPackedCatalogue, EncodePackedCatalogue(*properties.packed));
  }
  std::string out;
  // The byte count is written first, so a reader knows where the block ends even when it skips
  // properties it does not know.
  PutInt32(out, static_cast<int32_t>(block.size()));
  out.append(block);
  return out;
}

TSetProperties ReadSetProperties(TArchiveReader& in) {
  TSetProperties properties;
  const int32_t block = in.ReadInt32();
  // A negative count is treated as a block cut short.
  if (block < 0) in.ThrowBeyondEnd();
  in.Require(block);
  // Every property must end at or before this position. A length passing it is refused before any
  // of its bytes are read.
  const int64_t end = in.Position() + block;
  std::set<uint16_t> seen;
  while (in.Position() < end) {
    // Six bytes are the tag and length header; fewer left means the block is cut short.
    if (end - in.Position() < 6) in.ThrowBeyondEnd();
    const uint16_t tag = in.ReadUInt16();
    const int32_t length = in.ReadInt32();
    // A tag given twice is refused through the seen set.
    if (length < 0 || length > end - in.Position() || !seen.insert(tag).second) {
      in.ThrowBeyondEnd();
    }
    // A codec property of any other length falls through to the last branch and is skipped.
    if (tag == kPropertyCodec && length == 2) {
      properties.codec = in.ReadByte();
      properties.level = static_cast<int8_t>(in.ReadByte());
    } else if (tag == kPropertyDictionary) {
      if (length > kMaxDictionaryBytes) in.ThrowBeyondEnd();
      properties.dictionary.resize(static_cast<size_t>(length));
      in.Read(properties.dictionary.data(), length);
    } else if (tag == kPropertyEveryFileRead) {
      properties.every_file_read = true;
      in.Skip(length);
    } else if (tag == kPropertyHolders) {
      properties.holders = ReadHolderTable(in, length);
      // The room is derived from the length: the length less four, divided by kHolderSetBytes.
      properties.holder_room = static_cast<int32_t>((length - 4) / kHolderSetBytes);
    } else if (tag == kPropertyPackedCatalogue) {
      if (length != kPackedCatalogueBytes) in.ThrowBeyondEnd();
      properties.packed = ReadPackedCatalogue(in);
    } else if (tag >= kPropertyRequired) {
      throw TSalvorError(Fill(Tr("SetProperties",
                                 "A cópia %1 precisa de uma versão mais recente do "
                                 "programa (propriedade %2)."),
                              in.Name(), IntToText(tag)));
    } else {
      in.Skip(length);  // a property that only informs, or a codec of another length
    }
  }
  return properties;
}

}  // namespace salvor
