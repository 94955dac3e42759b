// The program's errors. Every failure that ends an operation is one of these exceptions; the
// windows and the command line catch them at their boundary and show what() (UTF-8 text)
// and, for file errors, the file concerned on a second line.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace salvor {

// Base of all the program's errors. what() is the text shown to the user, in UTF-8.
class TSalvorError : public std::runtime_error {
 public:
  explicit TSalvorError(const std::string& text) : std::runtime_error(text) {}
};

// Error codes of the file system, as the program numbers them.
enum : int32_t {
  kErrFileNotFound = 2,
  kErrInvalidFilename = 3,
  kErrTooManyOpenFiles = 4,
  kErrAccessDenied = 5,
  kErrReadBeyondEnd = 100,
  kErrDiskFull = 101,
  kErrInvalidNumericInput = 106,
};

// Text for a file-system error code: 2 "File not found", ..., any other "I/O error %d".
std::string FileErrorText(int32_t code);

// A failure of the file system. Code() is the program's code, FileName() the file concerned
// (may be empty), OsError() the errno it came from (0 when it did not come from one). Several
// errno values share one code ("File access denied" for EACCES and EROFS); OsError() tells them
// apart for the explanation shown above the code's text.
class TFileError : public TSalvorError {
 public:
  TFileError(int32_t code, std::string file_name, int os_error = 0)
      : TSalvorError(FileErrorText(code)),
        code_(code),
        file_name_(std::move(file_name)),
        os_error_(os_error) {}
  int32_t Code() const { return code_; }
  const std::string& FileName() const { return file_name_; }
  int OsError() const { return os_error_; }

 private:
  int32_t code_;
  std::string file_name_;
  int os_error_;
};

// "'%s' is not a valid integer value" / "'%s' is not a valid floating point value".
class TConvertError : public TSalvorError {
 public:
  using TSalvorError::TSalvorError;
  static TConvertError Integer(const std::string& text);
  static TConvertError Float(const std::string& text);
};

// "List index out of bounds (%d)".
class TListError : public TSalvorError {
 public:
  explicit TListError(int64_t index);
};

// A 32-bit count or size that would overflow.
class TOverflowError : public TSalvorError {
 public:
  using TSalvorError::TSalvorError;
  TOverflowError();
};

// "Unable to write to %s": an INI file that could not be written.
class TIniWriteError : public TSalvorError {
 public:
  explicit TIniWriteError(const std::string& file_name);
  const std::string& FileName() const { return file_name_; }

 private:
  std::string file_name_;
};

// A definition that cannot give a usable archive, refused before anything is written.
class TRefusedError : public TSalvorError {
 public:
  using TSalvorError::TSalvorError;
};

// Throws the TFileError for an errno value (the one place where errno becomes an exception).
[[noreturn]] void ThrowErrno(int err, const std::string& file_name);

// The program's code for an errno value.
int32_t CodeFromErrno(int err);

}  // namespace salvor
