#include "platform/Errors.h"

#include <cerrno>
#include <cstdio>

namespace salvor {

std::string FileErrorText(int32_t code) {
  switch (code) {
    case kErrFileNotFound:
      return "File not found";
    case kErrInvalidFilename:
      return "Invalid filename";
    case kErrTooManyOpenFiles:
      return "Too many open files";
    case kErrAccessDenied:
      return "File access denied";
    case kErrReadBeyondEnd:
      return "Read beyond end of file";
    case kErrDiskFull:
      return "Disk full";
    case kErrInvalidNumericInput:
      return "Invalid numeric input";
    default: {
      char text[32];
      std::snprintf(text, sizeof text, "I/O error %d", static_cast<int>(code));
      return text;
    }
  }
}

namespace {

// "'text'" followed by what; built by appending (GCC 12 warns falsely on "'" + text).
std::string Quoted(const std::string& text, const char* what) {
  std::string message(1, '\'');
  message += text;
  message += '\'';
  message += what;
  return message;
}

}  // namespace

TConvertError TConvertError::Integer(const std::string& text) {
  return TConvertError(Quoted(text, " is not a valid integer value"));
}

TConvertError TConvertError::Float(const std::string& text) {
  return TConvertError(Quoted(text, " is not a valid floating point value"));
}

TListError::TListError(int64_t index)
    : TSalvorError("List index out of bounds (" + std::to_string(index) + ")") {}

TOverflowError::TOverflowError() : TSalvorError("Arithmetic overflow") {}

TIniWriteError::TIniWriteError(const std::string& file_name)
    : TSalvorError("Unable to write to " + file_name), file_name_(file_name) {}

namespace {

constexpr int32_t kErrNetwork = 59;     // ERROR_UNEXP_NET_ERR
constexpr int32_t kErrIoDevice = 1117;  // ERROR_IO_DEVICE

}  // namespace

int32_t CodeFromErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return kErrFileNotFound;
    case ENAMETOOLONG:
    case EILSEQ:
      return kErrInvalidFilename;
    case EMFILE:
    case ENFILE:
      return kErrTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
      return kErrAccessDenied;
    case EISDIR:
      return kErrAccessDenied;  // a directory opened as a file, as on Windows
    case ENOSPC:
    case EDQUOT:
      return kErrDiskFull;
    // errno values that are also program codes get the Windows code of the same failure, so
    // that a device error is not reported as "File access denied" nor a network one as
    // "Disk full": EIO is 5 on Linux, the code of "File access denied", so it becomes
    // ERROR_IO_DEVICE and reads "I/O error 1117" (the explanation above it says what it is).
    case EIO:
      return kErrIoDevice;
    case ENETDOWN:
    case ENETUNREACH:
      return kErrNetwork;
    default:
      return err;
  }
}

void ThrowErrno(int err, const std::string& file_name) {
  throw TFileError(CodeFromErrno(err), file_name, err);
}

}  // namespace salvor
