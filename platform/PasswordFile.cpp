/*
 * ReadPasswordFile opens the named file read-only, refuses a directory, reads until the first
 * newline or the end into guarded memory one line plus two bytes long, and copies the line without
 * its CR into a TSecretBytes of exactly that length. Every refusal throws TSalvorError through
 * Refuse or RefuseOpen, with the file's name filled into a translated message, and
 * PlannedOpenError lets a test's fault plan fail the open before the system is asked.
 */
#include "platform/PasswordFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Errors.h"
#include "platform/FaultSeam.h"
#include "platform/FileSystem.h"
#include "platform/OwnedDescriptor.h"
#include "routines/Translate.h"

namespace salvor {

namespace {

[[noreturn]] void Refuse(const char* text, const std::string& file_name) {
  throw TSalvorError(Fill(Tr("PasswordFile", text), file_name));
}

// ENOENT and ENOTDIR read as a missing file, and EACCES and EPERM as denied access; any other
// errno is named by FileErrorText.
[[noreturn]] void RefuseOpen(int err, const std::string& file_name) {
  if (err == ENOENT || err == ENOTDIR) {
    Refuse(TrNoop("PasswordFile", "O ficheiro da palavra-passe não existe: %1"), file_name);
  }
  if (err == EACCES || err == EPERM) {
    Refuse(TrNoop("PasswordFile",
                  "O ficheiro da palavra-passe não pode ser lido (acesso negado): %1"),
           file_name);
  }
  throw TSalvorError(Fill(Tr("PasswordFile", "O ficheiro da palavra-passe não pode ser lido (%1): %2"),
                          FileErrorText(CodeFromErrno(err)), file_name));
}

}  // namespace

TPasswordFile ReadPasswordFile(const std::string& file_name) {
  TPasswordFile result;
  if (file_name.empty()) RefuseOpen(ENOENT, file_name);
  if (const int err = PlannedOpenError(file_name, false)) RefuseOpen(err, file_name);
  TOwnedDescriptor fd(::open(ToOsName(file_name).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (!fd.IsOpen()) RefuseOpen(errno, file_name);
  struct stat info;
  if (::fstat(fd.Get(), &info) != 0) RefuseOpen(errno, file_name);
  // Opening a directory read-only succeeds, so fstat, rather than open, tells it apart.
  if (S_ISDIR(info.st_mode)) {
    Refuse(TrNoop("PasswordFile", "O ficheiro da palavra-passe é uma pasta: %1"), file_name);
  }
  // Only a regular file is judged: a pipe reports false whatever its mode bits.
  result.ReadableByOthers = S_ISREG(info.st_mode) && (info.st_mode & (S_IRGRP | S_IROTH)) != 0;

  // Room for the longest line and its "\r\n": a line that fills it is too long.
  TSecretBytes buffer(kMaxPasswordFileLine + 2);
  size_t filled = 0;
  size_t line_end = buffer.Size();
  while (filled < buffer.Size()) {
    const ssize_t n = ::read(fd.Get(), buffer.Data() + filled, buffer.Size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RefuseOpen(errno, file_name);
    if (n == 0) {
      line_end = filled;
      break;
    }
    // Only the bytes just read are searched, since earlier chunks held no newline.
    const auto* newline = static_cast<const uint8_t*>(std::memchr(buffer.Data() + filled, '\n', n));
    filled += static_cast<size_t>(n);
    if (newline != nullptr) {
      line_end = static_cast<size_t>(newline - buffer.Data());
      break;
    }
  }
  // 4098 bytes without a newline are too long. 4096 'x' followed by "\r\n" fills the buffer
  // exactly but finds the newline at 4097, which leaves 4096 once the CR goes.
  if (line_end == buffer.Size()) {
    throw TSalvorError(Fill(
        Tr("PasswordFile", "A primeira linha do ficheiro da palavra-passe tem mais de %1 bytes: %2"),
        std::to_string(kMaxPasswordFileLine), file_name));
  }
  if (line_end > 0 && buffer.Data()[line_end - 1] == '\r') --line_end;
  if (line_end == 0) {
    Refuse(TrNoop("PasswordFile", "O ficheiro da palavra-passe está vazio: %1"), file_name);
  }
  if (line_end > kMaxPasswordFileLine) {
    throw TSalvorError(Fill(
        Tr("PasswordFile", "A primeira linha do ficheiro da palavra-passe tem mais de %1 bytes: %2"),
        std::to_string(kMaxPasswordFileLine), file_name));
  }
  result.Password = TSecretBytes(line_end);
  std::memcpy(result.Password.Data(), buffer.Data(), line_end);
  return result;  // buffer is wiped as it goes
}

}  // namespace salvor
