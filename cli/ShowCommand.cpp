// salvor-cli show: loads and builds a definition and prints it, as text or as one JSON object.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "archive/FormatNames.h"
#include "cli/Command.h"
#include "cli/Terminal.h"
#include "definitions/Backunit.h"
#include "definitions/CompressionLevel.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Locale.h"
#include "routines/CountText.h"
#include "routines/ShownText.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor::cli {

namespace {

using Json = nlohmann::ordered_json;

// Sends the model's messages to standard error while a command runs.
class TStandardErrorSink {
 public:
  // Installs a sink that prints each message on standard error and keeps the one it replaced, so
  // the destructor can put it back when the command returns or throws.
  TStandardErrorSink()
      : previous_(SetMessageSink([](const std::string& text) { PrintError(text); })) {}
  ~TStandardErrorSink() { SetMessageSink(previous_); }
  TStandardErrorSink(const TStandardErrorSink&) = delete;
  // Not copyable, so exactly one destructor restores the saved sink.
  TStandardErrorSink& operator=(const TStandardErrorSink&) = delete;

 private:
  TMessageSink previous_;
};

// The completion time of the last backup, from the file itself (Load does not read it); 0 when
// it is missing or not a number.
double ReadLastDate(const std::string& file_name) {
  double value = 0;
  // The default "0" makes a missing key parse as 0 as well; the isfinite test turns a parsed
  // infinity into 0 and rejects NaN too.
  if (!TextToFloat(ReadProfileString(file_name, "Info", "LastDate", "0"), value) ||
      !std::isfinite(value)) {
    return 0;
  }
  return value;
}

// "dd/mm/yyyy hh:mm"; a value outside the years 1 to 9999 is printed as its number.
std::string DateText(double value) {
  constexpr double kFirstDay = -693593;  // 01/01/0001
  constexpr double kLastDay = 2958466;   // 01/01/10000
  // Written as a negated range test so that NaN, which fails every comparison, also falls through
  // to the plain number instead of reaching the date formatter.
  if (!(value >= kFirstDay && value < kLastDay)) return FloatToText(value);
  return FormatDatePattern("dd/mm/yyyy hh:nn", value);
}

// Kind 0 reads "definida", 2 reads "derivada", and any other value is shown by number, e.g. 1
// gives "tipo 1".
std::string KindText(int32_t kind) {
  switch (kind) {
    case 0:
      return Tr("ShowCommand", "definida");
    case 2:
      return Tr("ShowCommand", "derivada");
    default:
      return Fill(Tr("ShowCommand", "tipo %1"), IntToText(kind));
  }
}

// Prints the definition as translated label lines; free text goes through ShownText and counts
// through GroupedCount, while PrintJson converts the same fields with ToUtf8.
void PrintText(const TMyBackup& backup, double last_date) {
  PrintLine(Fill(Tr("ShowCommand", "Definição: %1"), ShownText(backup.FileName)));
  PrintLine(Fill(Tr("ShowCommand", "Título: %1"), ShownText(backup.Title)));
  PrintLine(Fill(Tr("ShowCommand", "Autor: %1"), ShownText(backup.Author)));
  PrintLine(Fill(Tr("ShowCommand", "Data: %1"), DateText(backup.Date)));
  PrintLine(Fill(Tr("ShowCommand", "Notas: %1"), ShownText(backup.Notes)));
  PrintLine(Fill(Tr("ShowCommand", "Etiqueta: %1"), ShownText(backup.Label)));
  PrintLine(Fill(Tr("ShowCommand", "Destino: %1"), ShownText(backup.Destination)));
  PrintLine(Fill(Tr("ShowCommand", "Opções: %1"), IntToText(backup.Options)));
  PrintLine(Fill(Tr("ShowCommand", "Tamanho dos volumes: %1 KB"), GroupedCount(backup.VolSizes)));
  PrintLine(Fill(Tr("ShowCommand", "Formato: %1"), FormatNameOfDefinition(backup.Format)));
  // Only the full format compresses at the level the definition chooses.
  if (backup.Format == "full") {
    PrintLine(Fill(Tr("ShowCommand", "Compressão: %1 (zstd %2)"),
                   CompressionCaption(backup.Compression),
                   IntToText(ZstdLevelOf(backup.Compression))));
  }
  // The retention line appears only when Keep.Any() holds; the JSON output always writes all four
  // numbers.
  if (backup.Keep.Any()) {
    PrintLine(Fill(Tr("ShowCommand", "Histórico: últimas %1, diárias %2, semanais %3, mensais %4"),
                   IntToText(backup.Keep.last), IntToText(backup.Keep.daily),
                   IntToText(backup.Keep.weekly), IntToText(backup.Keep.monthly)));
  }
  // ReadLastDate returns 0 both for a missing and for an unreadable date, so either case, and a
  // stored 0, is shown as "nunca...".
  PrintLine(Fill(Tr("ShowCommand", "Última execução: %1"),
                 last_date == 0 ? Tr("ShowCommand", "nunca...") : DateText(last_date)));
  PrintLine(Fill(Tr("ShowCommand", "Secções: %1"), IntToText(backup.SectionCount())));
  for (const auto& section : backup.Sections) {
    PrintLine(
        Fill(Tr("ShowCommand", "  %1  %2  incluir: %3  excluir: %4  ficheiros: %5  bytes: %6"),
             KindText(section->Kind), ShownText(section->Path), ShownText(section->IncludeText()),
             ShownText(section->ExcludeText()), GroupedCount(section->FileCount),
             GroupedCount(section->TotalSize())));
  }
  PrintLine(Fill(
      Tr("ShowCommand", "Total: %1, %2 bytes"),
      CountText(backup.TotalFiles, Tr("ShowCommand", "ficheiro"), Tr("ShowCommand", "ficheiros")),
      GroupedCount(backup.TotalSize)));
}

// Lists every file of the section by index through GetFile, copying each TFileItem. File names and
// the path go through EscapedUtf8, while the include and exclude texts only go through ToUtf8.
Json SectionJson(const TBackupSection& section) {
  Json files = Json::array();
  for (int32_t i = 0; i < static_cast<int32_t>(section.Files.size()); ++i) {
    const TFileItem item = section.GetFile(i);
    files.push_back({{"name", EscapedUtf8(item.Name)},
                     {"size", item.Size},
                     {"time", item.Time},
                     {"attr", item.Attr},
                     {"compressed", item.Compressed}});
  }
  return {{"kind", section.Kind},
          {"parent_index", section.ParentIndex},
          {"path", EscapedUtf8(section.Path)},
          {"include", ToUtf8(section.IncludeText())},
          {"exclude", ToUtf8(section.ExcludeText())},
          {"file_count", section.FileCount},
          {"total_size", section.TotalSize()},
          {"files", std::move(files)}};
}

// Builds one object from the stored section definitions read by Definitions.Get, the built
// sections with their files, and the last date read from the file; ordered_json keeps the keys in
// the order written here.
void PrintJson(const TMyBackup& backup, double last_date) {
  Json definitions = Json::array();
  for (int32_t i = 0; i < backup.Definitions.Count(); ++i) {
    // Declared inside the loop, so each index starts from a default-constructed TSecDefinition.
    TSecDefinition d;
    backup.Definitions.Get(i, d);
    definitions.push_back({{"path", ToUtf8(d.Path)},
                           {"include", ToUtf8(d.Include)},
                           {"exclude", ToUtf8(d.Exclude)},
                           {"recurse", d.Recurse},
                           {"hidden", d.Hidden},
                           {"skip_dirs", ToUtf8(d.SkipDirs)}});
  }
  Json sections = Json::array();
  for (const auto& section : backup.Sections) sections.push_back(SectionJson(*section));
  // compression is written for every format, although the text output shows it only for "full".
  const Json out = {{"file", ToUtf8(backup.FileName)},
                    {"title", ToUtf8(backup.Title)},
                    {"author", ToUtf8(backup.Author)},
                    {"date", backup.Date},
                    {"notes", ToUtf8(backup.Notes)},
                    {"label", ToUtf8(backup.Label)},
                    {"destination", ToUtf8(backup.Destination)},
                    {"options", backup.Options},
                    {"volsizes", backup.VolSizes},
                    {"keep", {{"last", backup.Keep.last}, {"daily", backup.Keep.daily},
                              {"weekly", backup.Keep.weekly}, {"monthly", backup.Keep.monthly}}},
                    {"format", backup.Format},
                    {"compression", CompressionName(backup.Compression)},
                    {"recovery", backup.Recovery},
                    {"full_every", backup.FullEvery},
                    {"last_date", last_date},
                    {"modified", backup.Modified},
                    {"definitions", std::move(definitions)},
                    {"sections", std::move(sections)},
                    {"total_files", backup.TotalFiles},
                    {"total_size", backup.TotalSize}};
  // Two-space indentation and a final newline; fwrite sends the bytes unchanged to standard
  // output.
  const std::string text = out.dump(2) + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace

// Parses the arguments, then loads and builds the one named definition with model messages routed
// to standard error, and prints it. Returns kExitOk, kExitError when Build stops, or the usage
// error's result.
int RunShow(const std::vector<std::string>& args) {
  bool json = false;
  bool options_done = false;
  std::vector<std::string> files;
  // Until "--" is seen, "--json" turns on JSON output, and any other argument that starts with '-'
  // and is longer than one character is a usage error. After "--" every argument is a file name,
  // so "show -- --json" shows a file called "--json"; a lone "-" is always a file.
  for (const std::string& arg : args) {
    if (!options_done && arg == "--json") {
      json = true;
    } else if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      return UsageError("show");
    } else {
      files.push_back(arg);
    }
  }
  // Exactly one file: none, or two names, both end in the usage error.
  if (files.size() != 1) return UsageError("show");

  const std::string file_name = FromUtf8(files[0]);
  // A missing file is thrown rather than returned, before any sink is installed.
  if (!FileExists(file_name)) throw TFileError(kErrFileNotFound, file_name);

  // Installed before Load so that messages raised while loading and building reach standard error;
  // it is restored when RunShow leaves, by return or by exception.
  TStandardErrorSink sink;
  TMyBackup backup;
  backup.Load(file_name);
  // Only Build's TBuildStopped is caught here; anything else that Load or Build throws propagates
  // to the caller.
  try {
    backup.Build();
  } catch (const TBuildStopped&) {
    return kExitError;  // the message is already on standard error
  }
  const double last_date = ReadLastDate(file_name);
  if (json) {
    PrintJson(backup, last_date);
  } else {
    PrintText(backup, last_date);
  }
  std::fflush(stdout);
  return kExitOk;
}

}  // namespace salvor::cli
