/*
 * Recognises, parses and formats destinations of the form "rclone:REMOTE:path". The prefix is
 * matched case-sensitively at the start of the text. The remote runs up to the first ':' after the
 * prefix, so the path may hold further colons. The remote name is checked against an ASCII set,
 * while the path is only checked for control characters. Text gives back the parsed text exactly,
 * while FolderPath and ObjectPath give rclone's own syntax, and every refusal is a TRefusedError
 * with a translated text.
 */
#include "storage/RcloneDestination.h"

#include "platform/Errors.h"
#include "routines/Translate.h"

namespace salvor {

namespace {

constexpr std::string_view kPrefix = "rclone:";

// ASCII only: each byte of a UTF-8 letter such as 'á' fails, so such names are refused.
bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.' || c == '+' || c == '@' || c == ' ';
}

}  // namespace

// Path is kept as written, so Text of a parsed destination equals the parsed text.
std::string TRcloneDestination::Text() const { return std::string(kPrefix) + FolderPath(); }

std::string TRcloneDestination::FolderPath() const { return Remote + ":" + Path; }

// A '/' is added only between a non-empty path and the name: "copias" gives "casa:copias/V",
// "copias/" gives the same, and an empty path gives "casa:V".
std::string TRcloneDestination::ObjectPath(const std::string& name) const {
  std::string path = FolderPath();
  if (!Path.empty() && Path.back() != '/') path += '/';
  return path + name;
}

bool IsRcloneDestination(std::string_view text) {
  // substr clamps to the text's length, so "rclone" compares short and gives false; "Rclone:" is
  // not taken either.
  return text.substr(0, kPrefix.size()) == kPrefix;
}

bool IsValidRemoteName(std::string_view name) {
  // The empty check comes first, since front() and back() need a character.
  if (name.empty() || name.front() == '-' || name.front() == ' ' || name.back() == ' ') {
    return false;
  }
  for (char c : name) {
    if (!IsNameCharacter(c)) return false;
  }
  return true;
}

TRcloneDestination ParseRcloneDestination(const std::string& text) {
  if (!IsRcloneDestination(text)) {
    throw TRefusedError(
        Fill(Tr("RcloneDestination", "O destino %1 não é da forma rclone:REMOTO:caminho."), text));
  }
  const std::string rest = text.substr(kPrefix.size());
  // The first ':' ends the remote: "s3:balde/pasta:com" gives remote "s3" and path
  // "balde/pasta:com".
  const size_t colon = rest.find(':');
  if (colon == std::string::npos) {
    throw TRefusedError(
        Fill(Tr("RcloneDestination",
                "O destino %1 não é da forma rclone:REMOTO:caminho (falta ':' depois do "
                "nome do remoto)."),
             text));
  }
  TRcloneDestination destination{rest.substr(0, colon), rest.substr(colon + 1)};
  // "rclone::copias" reaches here with an empty remote and gets its own message instead of the
  // character-set refusal.
  if (destination.Remote.empty()) {
    throw TRefusedError(
        Fill(Tr("RcloneDestination", "O destino %1 não diz o nome do remoto do rclone."), text));
  }
  if (!IsValidRemoteName(destination.Remote)) {
    throw TRefusedError(Fill(Tr("RcloneDestination",
                                "O nome de remoto \"%1\" não é aceite pelo rclone: só "
                                "letras, algarismos, _ - . + @ e espaços, sem começar "
                                "por - nem por espaço e sem acabar em espaço."),
                             destination.Remote));
  }
  // Read as unsigned so bytes of 0x80 and above, as in UTF-8 names, pass; only C0 controls and DEL
  // are refused.
  for (unsigned char c : destination.Path) {
    if (c < 0x20 || c == 0x7f) {
      throw TRefusedError(Fill(
          Tr("RcloneDestination", "O caminho do destino %1 tem caracteres de controlo."), text));
    }
  }
  return destination;
}

}  // namespace salvor
