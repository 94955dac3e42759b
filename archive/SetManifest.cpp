// The set manifest: its text, read strictly, and its binding to an archive.
#include "archive/SetManifest.h"

#include <algorithm>
#include <charconv>
#include <random>

#include "archive/CatalogueDigest.h"
#include "archive/CatalogueReader.h"
#include "archive/SealedHeader.h"
#include "crypto/KeyWrap.h"
#include "archive/TArchiveReader.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/TByteFile.h"
#include "platform/Utf8.h"
#include "routines/Translate.h"

namespace salvor {

namespace {

// The first line of every manifest; DecodeSetManifest compares it whole, so any other text there
// (for example "SALVOR SET 2") refuses the manifest.
constexpr std::string_view kHead = "SALVOR SET 1";
// Written on the definition line when definition_id is empty, and read back as an empty
// definition_id, so no real id can take this spelling.
constexpr std::string_view kNoDefinition = "-";
// Counted in bytes, not characters: a UTF-8 label of 255 bytes passes IsLabelText and one of 256
// bytes is refused.
constexpr size_t kLongestLabel = 255;

// Only lowercase digits pass, so an id or a digest has a single spelling; the re-encoding
// comparison at the end of DecodeSetManifest relies on that.
bool IsHexDigest(std::string_view text) {
  return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// Each pair of digits becomes one byte, high digit first: "ab" gives 10 * 16 + 11 = 171. The
// length test in IsHexDigest runs before any character is indexed.
bool ParseDigest(std::string_view text, TDigest& digest) {
  if (!IsHexDigest(text)) return false;
  for (size_t i = 0; i < digest.size(); ++i) {
    auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    digest[i] = static_cast<uint8_t>(nibble(text[2 * i]) * 16 + nibble(text[2 * i + 1]));
  }
  return true;
}

// Eighteen digits stay below the largest int64_t, so from_chars cannot overflow on text that
// passes the length test. A leading '-' parses but the sign test refuses it, and trailing text
// fails the end test. Leading zeros pass here; the re-encoding comparison in DecodeSetManifest
// refuses them later.
bool ParseCount(std::string_view text, int64_t& value) {
  if (text.empty() || text.size() > 18) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

// Bytes below 0x20 and DEL are refused, so a label can hold no newline or tab that would break the
// one-field-per-line form.
bool IsLabelText(std::string_view label) {
  if (label.empty() || label.size() > kLongestLabel || !IsValidUtf8(label)) return false;
  return std::none_of(label.begin(), label.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// Pads on the left to three digits: 2 gives "002" and 45 gives "045"; numbers of three digits or
// more stay as they are.
std::string Number3(int32_t k) {
  std::string text = std::to_string(k);
  while (text.size() < 3) text = "0" + text;
  return text;
}

// The lines of bytes, each ended by "\n"; false when the last one is not.
bool SplitLines(std::string_view bytes, std::vector<std::string_view>& lines) {
  // Empty input yields no lines and true. Bytes after the last newline make the result false, so a
  // manifest cut short is refused.
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) return false;
    lines.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

// The value of "key value"; false when the line has another key.
bool Field(std::string_view line, std::string_view key, std::string_view& value) {
  // The key must be followed by exactly one space: key "label" takes "label X" but not "labels X"
  // or a bare "label".
  if (line.size() < key.size() + 1 || line.substr(0, key.size()) != key ||
      line[key.size()] != ' ') {
    return false;
  }
  value = line.substr(key.size() + 1);
  return true;
}

bool ParseExtensions(std::string_view text, std::vector<std::string>& extensions) {
  size_t start = 0;
  // The test is <= so that an empty item after a trailing space, or between two spaces, is still
  // collected. Such an item never matches the list SetExtensions builds, so the line is refused.
  while (start <= text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    // The cap is tested before each push, so the vector never grows past 1004 items, however long
    // the line is.
    if (extensions.size() >= 1004) return false;  // 999 volumes and three companions
    extensions.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  // The one form SetExtensions gives: volumes 1..n, then ZPC and ZPR as present, ZPM last.
  const auto n = std::count_if(extensions.begin(), extensions.end(), [](const std::string& e) {
    // Counts the first volume and every three-character item starting with a digit: "ZPV 002 003
    // ZPC ZPR ZPM" gives 3.
    return e == "ZPV" || (e.size() == 3 && e[0] >= '0' && e[0] <= '9');
  });
  if (n < 1 || n > 999) return false;
  const bool check = std::find(extensions.begin(), extensions.end(), "ZPC") != extensions.end();
  const bool recovery = std::find(extensions.begin(), extensions.end(), "ZPR") != extensions.end();
  // Rebuilding the expected list from the count and the two flags, then comparing the whole list,
  // refuses a skipped or repeated volume, a foreign extension, a missing ZPM and a wrong order in
  // a single test.
  return extensions == SetExtensions(static_cast<int32_t>(n), check, recovery);
}

// "OPS MEMORY SALT WRAPPED": the cost (within the bounds a stored cost may have), the salt and
// the wrapped key in lowercase hexadecimal.
bool ParseKeyMaterial(std::string_view text, TSetKeyMaterial& key) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // Collecting at most five parts is enough to tell exactly four parts from too many without
  // splitting the rest of a long line.
  while (parts.size() < 5) {
    const size_t end = text.find(' ', start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // Exactly four parts. Fewer parts, or a fifth part (including an empty part from a trailing
  // space), refuses the key.
  if (parts.size() != 4) return false;
  int64_t ops = 0;
  int64_t memory = 0;
  if (!ParseCount(parts[0], ops) || !ParseCount(parts[1], memory)) return false;
  key.kdf.ops = static_cast<uint64_t>(ops);
  key.kdf.memory = static_cast<uint64_t>(memory);
  // The stored cost must pass KdfParamsUsable before the manifest is accepted. The salt must be in
  // the form IdFromHex takes.
  if (!KdfParamsUsable(key.kdf) || !IdFromHex(parts[2], key.kdf.salt)) return false;
  // The wrapped key has one size: kWrappedKeyBytes bytes, so exactly twice that many hexadecimal
  // digits.
  if (parts[3].size() != 2 * kWrappedKeyBytes) return false;
  return BytesFromHex(parts[3], key.wrapped);
  return true;
}

// "-", or holders as "ID.LENGTH.DIGEST" apart by spaces (at most one per set of a directory).
bool ParseNeeds(std::string_view text, std::vector<THolderSet>& needs) {
  // "-" is the only way to write an empty list. Empty text produces one empty item, which has no
  // dot and is refused.
  if (text == "-") return true;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view item = text.substr(start, end - start);
    const size_t first = item.find('.');
    // The id lies before the first dot, the length between the first and second dots, and the
    // digest after the second dot. A third dot falls inside the digest part, which then fails its
    // hexadecimal test.
    const size_t second = first == std::string_view::npos ? first : item.find('.', first + 1);
    // At most 10000 holders are accepted. The count is tested before each push, so hostile input
    // cannot make the vector grow beyond that.
    if (second == std::string_view::npos || needs.size() >= 10000) return false;
    THolderSet set;
    if (!IdFromHex(item.substr(0, first), set.set_id) ||
        !ParseCount(item.substr(first + 1, second - first - 1), set.stream_length) ||
        !ParseDigest(item.substr(second + 1), set.catalogue)) {
      return false;
    }
    needs.push_back(set);
    start = end + 1;
  }
  return !needs.empty();
}

}  // namespace

std::string NewRandomId() {
  std::random_device device;
  static const char kHex[] = "0123456789abcdef";
  std::string id;
  // Four 32-bit words of eight hexadecimal digits each, most significant nibble first, give the 32
  // digits that IsRandomId expects.
  for (int i = 0; i < 4; ++i) {
    const uint32_t word = device();
    for (int shift = 28; shift >= 0; shift -= 4) id.push_back(kHex[(word >> shift) & 15]);
  }
  return id;
}

bool IsRandomId(std::string_view text) { return IsHexDigest(text); }

std::vector<std::string> SetExtensions(int32_t volume_count, bool check, bool recovery) {
  // The first volume is always "ZPV" and the later ones are numbered from 2. SetExtensions(3,
  // true, false) gives ZPV 002 003 ZPC ZPM.
  std::vector<std::string> extensions{"ZPV"};
  for (int32_t k = 2; k <= volume_count; ++k) extensions.push_back(Number3(k));
  if (check) extensions.emplace_back("ZPC");
  if (recovery) extensions.emplace_back("ZPR");
  extensions.emplace_back(kManifestExtension);
  return extensions;
}

// Fields are written in a fixed order, one per line, each ended by a newline. The key and needs
// lines appear only for a manifest with a key.
std::string EncodeSetManifest(const TSetManifest& manifest) {
  std::string text(kHead);
  text += "\nset " + manifest.set_id;
  text += "\ndefinition " +
          (manifest.definition_id.empty() ? std::string(kNoDefinition) : manifest.definition_id);
  text += "\ncompleted " + std::to_string(manifest.completed);
  text += "\nlabel " + manifest.label;
  text += "\nfiles";
  for (const std::string& extension : manifest.extensions) text += " " + extension;
  text += "\nlength " + std::to_string(manifest.stream_length);
  text += "\ncatalogue " + DigestHex(manifest.catalogue) + "\n";
  if (manifest.key) {
    const TSetKeyMaterial& key = *manifest.key;
    text += "key " + std::to_string(key.kdf.ops) + " " + std::to_string(key.kdf.memory) + " " +
            IdHex(key.kdf.salt) + " " + BytesHex(key.wrapped) + "\n";
    text += "needs";
    // An empty holder list is written as "-", the only form ParseNeeds takes for it.
    if (manifest.needs.empty()) text += " -";
    for (const THolderSet& set : manifest.needs) {
      text += " " + IdHex(set.set_id) + "." + std::to_string(set.stream_length) + "." +
              DigestHex(set.catalogue);
    }
    text += "\n";
  }
  // The digest covers every byte before it, including the newline that ends the previous line.
  // DecodeSetManifest recomputes it over that same span.
  return text + "digest " + DigestHex(DigestOf(text.data(), text.size())) + "\n";
}

std::optional<TSetManifest> DecodeSetManifest(std::string_view bytes, std::string* why) {
  auto refuse = [why](const char* reason) -> std::optional<TSetManifest> {
    if (why != nullptr) *why = Tr("SetManifest", reason);
    return std::nullopt;
  };
  // The size limit is checked before any line is split, so no work is done on input longer than
  // any manifest.
  if (bytes.empty()) return refuse(TrNoop("SetManifest", "manifesto vazio"));
  if (static_cast<int64_t>(bytes.size()) > kManifestMaxBytes) {
    return refuse(TrNoop("SetManifest", "manifesto maior do que qualquer manifesto"));
  }
  std::vector<std::string_view> lines;
  // A manifest in the clear has 9 lines (head, seven fields, digest). An encrypted one has 11
  // lines, adding key and needs.
  if (!SplitLines(bytes, lines) || (lines.size() != 9 && lines.size() != 11) ||
      lines[0] != kHead) {
    return refuse(TrNoop("SetManifest", "manifesto cortado ou de formato desconhecido"));
  }
  std::string_view value;
  TSetManifest manifest;
  const std::string_view last = lines.back();
  // The length of everything before the digest line. For "A\ndigest X\n" (11 bytes) the last line
  // is "digest X" (8 bytes), so the digest covers 11 - 8 - 1 = 2 bytes, "A\n".
  const size_t signed_bytes = bytes.size() - last.size() - 1;
  TDigest digest{};
  // The digest is checked before any field, so damaged bytes are reported as damage rather than as
  // a bad field.
  if (!Field(last, "digest", value) || !ParseDigest(value, digest) ||
      digest != DigestOf(bytes.data(), signed_bytes)) {
    return refuse(TrNoop("SetManifest", "manifesto danificado (o resumo não confere)"));
  }
  if (!Field(lines[1], "set", value) || !IsHexDigest(value)) {
    return refuse(TrNoop("SetManifest", "id do conjunto inválido"));
  }
  manifest.set_id = value;
  if (!Field(lines[2], "definition", value) || (value != kNoDefinition && !IsHexDigest(value))) {
    return refuse(TrNoop("SetManifest", "id da definição inválido"));
  }
  if (value != kNoDefinition) manifest.definition_id = value;
  if (!Field(lines[3], "completed", value) || !ParseCount(value, manifest.completed)) {
    return refuse(TrNoop("SetManifest", "data de conclusão inválida"));
  }
  if (!Field(lines[4], "label", value) || !IsLabelText(value))
    return refuse(TrNoop("SetManifest", "etiqueta inválida"));
  manifest.label = value;
  if (!Field(lines[5], "files", value) || !ParseExtensions(value, manifest.extensions)) {
    return refuse(TrNoop("SetManifest", "lista de ficheiros inválida"));
  }
  if (!Field(lines[6], "length", value) || !ParseCount(value, manifest.stream_length)) {
    return refuse(TrNoop("SetManifest", "comprimento inválido"));
  }
  if (!Field(lines[7], "catalogue", value) || !ParseDigest(value, manifest.catalogue)) {
    return refuse(TrNoop("SetManifest", "resumo do catálogo inválido"));
  }
  if (lines.size() == 11) {
    TSetKeyMaterial key;
    if (!Field(lines[8], "key", value) || !ParseKeyMaterial(value, key)) {
      return refuse(TrNoop("SetManifest", "chave cifrada inválida"));
    }
    manifest.key = std::move(key);
    if (!Field(lines[9], "needs", value) || !ParseNeeds(value, manifest.needs)) {
      return refuse(TrNoop("SetManifest", "lista de conjuntos necessários inválida"));
    }
  }
  // Only the one spelling that EncodeSetManifest writes (no leading zeros, no second form).
  if (EncodeSetManifest(manifest) != bytes)
    return refuse(TrNoop("SetManifest", "manifesto fora da forma escrita"));
  // Reached only when re-encoding the parsed fields gives back exactly the input bytes.
  return manifest;
}

std::string ManifestNameOf(const std::string& first_volume) {
  // The dot is sought in NameOf's result, and that many trailing characters are cut from the full
  // path. For "/d/COPIA.ZPV", NameOf gives "COPIA.ZPV" with the dot at 5, so 4 characters are cut,
  // giving "/d/COPIA.ZPM".
  const std::string name = NameOf(first_volume);
  const size_t dot = name.rfind('.');
  const std::string base = dot == std::string::npos
                               ? first_volume
                               : first_volume.substr(0, first_volume.size() - (name.size() - dot));
  return base + "." + std::string(kManifestExtension);
}

void ArchiveBinding(const std::string& first_volume, TDigest& catalogue, int64_t& total_length) {
  // An encrypted set is bound by its clear header, which names its key, its id and its length.
  if (const std::optional<TSealedHeader> sealed = SealedHeaderOf(first_volume)) {
    catalogue = SealedIdentityDigest(*sealed);
    total_length = SealedLength(sealed->plain_length);
    return;
  }
  TArchiveReader in(first_volume);
  TArchiveHeader header;
  if (!ReadArchiveHeader(in, header)) throw TSalvorError(Tr("SetManifest", "não é uma cópia"));
  // The catalogue digest is computed from the reader and cat_size, as the header gives them.
  catalogue = CatalogueDigestOf(in, header.cat_size);
  total_length = header.total_length;
}

std::optional<TSetManifest> ReadManifestFile(const std::string& name, std::string* why) {
  auto refuse = [why](const std::string& reason) -> std::optional<TSetManifest> {
    if (why != nullptr) *why = reason;
    return std::nullopt;
  };
  try {
    // A symbolic link is refused even when it points at a regular file.
    if (IsSymbolicLink(name) || !FileExists(name)) {
      return refuse(Fill(Tr("SetManifest", "o manifesto %1 não é um ficheiro"), name));
    }
    std::string bytes;
    {
      TByteFile file(name, TOpenMode::Read);
      const int64_t size = file.Size();
      // The size is checked before the buffer is allocated, so an oversized file costs no memory.
      if (size > kManifestMaxBytes) {
        return refuse(
            Fill(Tr("SetManifest", "o manifesto %1 é maior do que qualquer manifesto"), name));
      }
      bytes.assign(static_cast<size_t>(size), '\0');
      // The cast to int32_t holds because size is at most kManifestMaxBytes here. An empty file
      // reads nothing and is refused by DecodeSetManifest.
      if (size > 0) file.ReadExact(bytes.data(), static_cast<int32_t>(size));
    }
    std::string problem;
    std::optional<TSetManifest> manifest = DecodeSetManifest(bytes, &problem);
    if (!manifest) return refuse(Fill(Tr("SetManifest", "o manifesto %1: %2"), name, problem));
    return manifest;
  } catch (const TSalvorError& error) {
    return refuse(Fill(Tr("SetManifest", "o manifesto %1 não se lê: %2"), name, error.what()));
  }
}

TManifestRead ReadSetManifest(const std::string& first_volume) {
  TManifestRead read;
  const std::string name = ManifestNameOf(first_volume);
  // A dangling symbolic link counts as present, so it is reported as Bad rather than None.
  if (!PathExists(name) && !IsSymbolicLink(name)) return read;
  // The state is set to Bad before reading, so every early return below reports Bad with its
  // problem.
  read.state = TManifestState::Bad;
  std::optional<TSetManifest> manifest = ReadManifestFile(name, &read.problem);
  if (!manifest) return read;
  try {
    TDigest catalogue{};
    int64_t total_length = 0;
    ArchiveBinding(first_volume, catalogue, total_length);
    // The manifest's own digest only proves it is intact. Matching the catalogue digest and the
    // length proves it belongs to this archive.
    if (catalogue != manifest->catalogue || total_length != manifest->stream_length) {
      read.problem = Fill(Tr("SetManifest",
                             "o manifesto %1 não confere com o arquivo (é de outra "
                             "cópia, ou o arquivo foi danificado)"),
                          name);
      return read;
    }
    read.manifest = std::move(*manifest);
    // Good only after binding; the problem text is cleared so Good never carries one.
    read.state = TManifestState::Good;
    read.problem.clear();
  } catch (const TSalvorError& error) {
    read.problem = Fill(Tr("SetManifest", "o manifesto %1 não se lê: %2"), name, error.what());
  }
  return read;
}

}  // namespace salvor
