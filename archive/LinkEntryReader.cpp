/*
 * Reads one link entry and checks it against its catalogue record before using any stored byte.
 * The kind and stored size must match the record, and the size must be in bounds. Only then are
 * the bytes read, a symbolic target is checked by LinkTargetProblem, and a hard link's reference
 * is decoded by HardLinkReference. TEarlierEntries::Referred then resolves such a reference to a
 * content entry added before it.
 */
#include "archive/LinkEntryReader.h"

#include "archive/ArchiveFormat.h"
#include "archive/LinkEntries.h"
#include "platform/Utf8.h"
#include "routines/Translate.h"

namespace salvor {

TLinkEntry ReadLinkEntry(TArchiveReader& stream, const TEntryHead& head, const TFileItem& record) {
  TLinkEntry link;
  link.kind = record.Compressed;
  if (head.compressed != record.Compressed) {
    throw TLinkEntryError(Tr("LinkEntryReader", "o tipo da entrada difere do catálogo"));
  }
  if (head.stored_size != record.StoredSize) {
    throw TLinkEntryError(Tr("LinkEntryReader", "o tamanho guardado difere do catálogo"));
  }
  const bool symbolic = record.Compressed == kSymbolicLink;
  // A symbolic link's stored size must also equal the record's Size. For example, a 12-byte target
  // needs both stored size and Size equal to 12.
  if (symbolic ? head.stored_size < 1 || head.stored_size > kMaxLinkTarget ||
                     head.stored_size != record.Size
               : head.stored_size != kHardLinkBytes) {
    // The empty target gets its own message; any other size out of bounds gets the general one.
    if (symbolic && head.stored_size == 0)
      throw TLinkEntryError(Tr("LinkEntryReader", "ligação simbólica sem destino"));
    throw TLinkEntryError(Tr("LinkEntryReader", "ligação com um tamanho inválido"));
  }
  // Seeks to the entry's data start, so the bytes come from the entry's data whatever the reader
  // did after the head.
  stream.Seek(head.data_start);
  std::string bytes(static_cast<size_t>(head.stored_size), '\0');
  stream.Read(bytes.data(), head.stored_size);
  if (symbolic) {
    const std::string problem = LinkTargetProblem(bytes);
    if (!problem.empty()) throw TLinkEntryError(problem);
    link.target = std::move(bytes);
  } else {
    link.reference = HardLinkReference(bytes);
    if (link.reference < 0)
      throw TLinkEntryError(Tr("LinkEntryReader", "ligação com uma referência inválida"));
  }
  return link;
}

// Only positions passed to Add are found, so a reference to an entry not yet added throws.
TEarlierEntries::TPlace& TEarlierEntries::Referred(int64_t data_pos) {
  const auto it = places_.find(data_pos);
  if (it == places_.end()) {
    throw TLinkEntryError(
        Tr("LinkEntryReader", "a ligação não refere um ficheiro anterior deste arquivo"));
  }
  return it->second;
}

}  // namespace salvor
