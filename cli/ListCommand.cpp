// salvor-cli list FIRST_VOLUME [--json]: the catalogue of a backup as the backup browser shows it:
// the title with its format version, author, date and notes, then each section's path and its
// files in the browser's columns (Nome, Tamanho, Data, hora, Compressão, Comprimido, Vol). With
// --json, one JSON object with the header fields, the sections and their files (raw values).
// --password-file F: the password of an encrypted backup (TCliPasswordSource).
// Exit codes: 0 listed, 1 not an archive or an error, 2 wrong usage.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "archive/ArchiveFormat.h"
#include "archive/LinkEntries.h"
#include "cli/CliPasswordSource.h"
#include "cli/Command.h"
#include "cli/RestoreDestinations.h"
#include "cli/Terminal.h"
#include "platform/Cp1252.h"
#include "platform/Utf8.h"
#include "archive/CatalogueReader.h"
#include "restore/CatalogueText.h"
#include "archive/LinkTargets.h"
#include "archive/TArchiveReader.h"
#include "routines/CountText.h"
#include "routines/ShownText.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor::cli {

namespace {

using TJson = nlohmann::ordered_json;

// Builds the --json document: a sections array with each file's raw catalogue fields, wrapped in
// an object of header and catalogue fields. Files are visited by section index i and file index j,
// the same pair TLinkTargets is asked with, so a link's target lands on its own entry.
TJson CatalogueJson(const TMyBackup& c, const TArchiveHeader& h, const TLinkTargets& links) {
  TJson sections = TJson::array();
  for (int32_t i = 0; i < c.SectionCount(); ++i) {
    const TBackupSection* s = c.Section(i);
    TJson files = TJson::array();
    for (int32_t j = 0; j < s->FileCount; ++j) {
      const TFileItem f = s->GetFile(j);
      files.push_back({{"name", EscapedUtf8(f.Name)},
                       {"size", f.Size},
                       {"time", f.Time},
                       {"attr", f.Attr},
                       {"stored_size", f.StoredSize},
                       {"compressed", f.Compressed},
                       {"volume", f.Volume},
                       {"info_pos", f.InfoPos},
                       {"data_pos", f.DataPos}});
      // Only archives whose version IsExtendedVersion accepts get the mode and UTC time keys;
      // files of other versions simply lack them.
      if (IsExtendedVersion(h.version)) {
        files.back()["mode"] = f.Mode;
        files.back()["utc_time"] = f.UtcTime;
      }
      // The kind is named from the format version together with Compressed, not from Compressed
      // alone.
      files.back()["kind"] = EntryKindName(h.version, f.Compressed);
      // The "target" key appears only when links holds a target for this (section, file) pair; Of
      // gives null otherwise.
      if (const std::string* target = links.Of(i, j)) files.back()["target"] = EscapedUtf8(*target);
    }
    // A section with FileCount 0 is tagged "empty folder", any other "folder".
    sections.push_back({{"path", EscapedUtf8(s->Path)},
                        {"include", ToUtf8(s->IncludeText())},
                        {"exclude", ToUtf8(s->ExcludeText())},
                        {"parent_index", s->ParentIndex},
                        {"file_count", s->FileCount},
                        {"kind", s->FileCount == 0 ? "empty folder" : "folder"},
                        {"files", std::move(files)}});
  }
  // The version, volume count, catalogue size and total length come from the header h, the rest
  // from the catalogue c; ordered_json keeps the keys in this written order.
  return {{"version", h.version},           {"label", ToUtf8(c.Label)},
          {"volume_count", h.volume_count}, {"cat_size", h.cat_size},
          {"total_length", h.total_length}, {"title", ToUtf8(c.Title)},
          {"author", ToUtf8(c.Author)},     {"date", c.Date},
          {"notes", ToUtf8(c.Notes)},       {"options", c.Options},
          {"volsizes", c.VolSizes},         {"sections", std::move(sections)}};
}

// Pads a text to width characters, on the left or the right.
std::string Cell(const std::string& text, size_t width, bool right) {
  // The width is measured with CharacterCount rather than size(), so a UTF-8 text such as
  // "Compressão" (10 characters, 11 bytes) lines up with plain ASCII cells.
  const size_t length = CharacterCount(text);
  // A text already at or past width is returned whole, never cut; the line simply runs longer.
  if (length >= width) return text;
  const std::string fill(width - length, ' ');
  return right ? fill + text : text + fill;
}

// Every row is formatted before anything is printed so that each column's width is known first;
// the header line then uses the same widths as the rows.
void PrintSectionFiles(const TBackupSection& s, int32_t i, const TLinkTargets& links) {
  const std::vector<std::string> heads = {
      Tr("ListCommand", "Nome"),       Tr("ListCommand", "Tamanho"),
      Tr("ListCommand", "Data, hora"), Tr("ListCommand", "Compressão"),
      Tr("ListCommand", "Comprimido"), Tr("ListCommand", "Vol")};
  // The size, stored size and volume columns are right-aligned; the order must follow heads and
  // the row vector.
  const bool right[] = {false, true, false, false, true, true};
  std::vector<std::vector<std::string>> rows;
  for (int32_t j = 0; j < s.FileCount; ++j) {
    const TFileColumns c = FileColumns(s.GetFile(j));
    const std::string* target = links.Of(i, j);
    // The " -> target" text is part of the name cell, so it also widens the Nome column.
    const std::string name = target ? c.name + " -> " + ShownText(*target) : c.name;
    rows.push_back({name, c.size, c.time, c.compression, c.stored, c.volume});
  }
  // Each column starts at its header's width and widens to its longest cell: a Vol column headed
  // "Vol" with volumes "1" and "12" stays 3 wide.
  std::vector<size_t> widths;
  for (const auto& h : heads) widths.push_back(CharacterCount(h));
  for (const auto& r : rows) {
    for (size_t k = 0; k < r.size(); ++k) widths[k] = std::max(widths[k], CharacterCount(r[k]));
  }
  auto line = [&](const std::vector<std::string>& cells) {
    // A line starts with one space and each cell is preceded by two, so the first column begins at
    // the fourth character; padding left at the end by left-aligned cells is then trimmed.
    std::string out = " ";
    for (size_t k = 0; k < cells.size(); ++k) out += "  " + Cell(cells[k], widths[k], right[k]);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    PrintLine(out);
  };
  line(heads);
  for (const auto& r : rows) line(r);
}

// Prints the title line with the format version, the author, the date, the notes, then for each
// section a blank line, its heading and, if it has files, its table.
void PrintCatalogue(const TMyBackup& c, const TArchiveHeader& h, const TLinkTargets& links) {
  PrintLine(FormatTitleLine(ShownText(c.Title), h.version));
  PrintLine(ShownText(c.Author));
  PrintLine(Fill(Tr("ListCommand", "Data: %1"), FormatDatePattern("dd mmm yyyy,hh:mm:ss", c.Date)));
  // With no notes the "Notas:" label stands alone, without a trailing argument.
  PrintLine(c.Notes.empty() ? Tr("ListCommand", "Notas:")
                            : Fill(Tr("ListCommand", "Notas: %1"), ShownText(c.Notes)));
  for (int32_t i = 0; i < c.SectionCount(); ++i) {
    const TBackupSection& s = *c.Section(i);
    PrintLine("");
    // Sections are shown numbered from 1 though indexed from 0; CountText is given the singular
    // and plural forms of "ficheiro" to choose from.
    PrintLine(Fill(
        Tr("ListCommand", "Secção %1: %2 (%3)"), IntToText(i + 1), ShownText(s.Path),
        CountText(s.FileCount, Tr("ListCommand", "ficheiro"), Tr("ListCommand", "ficheiros"))));
    if (s.FileCount > 0) PrintSectionFiles(s, i, links);
  }
}

}  // namespace

int RunList(const std::vector<std::string>& args) {
  std::string volume;
  bool json = false;
  std::string password_file;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool bad = false;
    if (TakeOption(args, i, "--password-file", password_file, bad)) {
      if (bad) return UsageError("list");
    } else if (arg == "--json") {
      json = true;
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      return UsageError("list");
    } else if (volume.empty()) {
      volume = arg;
    } else {
      return UsageError("list");
    }
  }
  // A first volume is required; only options were given otherwise.
  if (volume.empty()) return UsageError("list");
  TCliPasswordSource passwords({.PasswordFile = password_file});
  TPasswordSourceScope password_scope(&passwords);

  TArchiveReader in(FromUtf8(volume));
  TMyBackup catalogue;
  TArchiveHeader header;
  if (!ReadCatalogue(in, catalogue, header)) {
    PrintError(Tr("ListCommand", "O ficheiro não é uma cópia de segurança Salvor."));
    return kExitError;
  }
  // Each entry in header.left_out is reported as a warning on standard error, and the listing
  // still goes on.
  for (const auto& entry : header.left_out) {
    PrintError(Fill(Tr("ListCommand", "salvor-cli: aviso: %1"), ShownText(LeftOutText(entry))));
  }
  // Link targets are read through the same reader once the catalogue is in, and both output forms
  // use them.
  const TLinkTargets links(in, catalogue, header.version);
  if (json) {
    // dump(2) indents by two spaces and ends with no line end, so one is written after it.
    const std::string text = CatalogueJson(catalogue, header, links).dump(2);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
  } else {
    PrintCatalogue(catalogue, header, links);
  }
  return kExitOk;
}

}  // namespace salvor::cli
