// The Portuguese explanations shown above the file system's texts.
#include "platform/ErrorExplanation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "routines/TestCatalogue.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

// The error that the file layer throws for err.
std::exception_ptr ErrnoError(int err) {
  try {
    // Going through ThrowErrno gives the error both CodeFromErrno's code and the errno in
    // OsError(), just as the file layer builds it.
    ThrowErrno(err, "/copias/A.ZPV");
  } catch (...) {
    // ThrowErrno never returns, so this catch is the only way out of the function.
    return std::current_exception();
  }
}

TEST(ErrorExplanationTest, EachKindOfErrorHasItsSentence) {
  // The rows test both routes. EROFS must get its errno sentence although its code is
  // kErrAccessDenied. ENOSPC has no errno sentence, so it gets the sentence of its code,
  // kErrDiskFull. EILSEQ maps to kErrInvalidFilename, and 1006 reaches the default.
  const struct {
    const char* what;
    std::exception_ptr error;
    std::string explanation;
  } cases[] = {
      {"full disk", std::make_exception_ptr(TFileError(kErrDiskFull, "/copias/A.ZPV")),
       T("Disco cheio.")},
      {"missing", std::make_exception_ptr(TFileError(kErrFileNotFound, "/x")),
       T("O ficheiro ou a pasta não existe.")},
      {"short archive", std::make_exception_ptr(TFileError(kErrReadBeyondEnd, "/c/A.ZPV")),
       T("O arquivo está incompleto ou danificado.")},
      {"other code", std::make_exception_ptr(TFileError(1006, "/c/A.ZPV")),
       T("Erro do disco ao ler ou escrever o ficheiro.")},
      {"device error", ErrnoError(EIO), T("Erro de leitura ou escrita no disco.")},
      {"read-only disk, not a permission", ErrnoError(EROFS), T("O disco só permite leitura.")},
      {"quota", ErrnoError(EDQUOT), T("A quota de disco do utilizador esgotou-se.")},
      {"no space is still a full disk", ErrnoError(ENOSPC), T("Disco cheio.")},
      {"long name", ErrnoError(ENAMETOOLONG), T("O nome ou o caminho é demasiado longo.")},
      {"bad characters", ErrnoError(EILSEQ),
       T("O nome do ficheiro não é válido (demasiado longo, ou com caracteres que não servem).")},
      {"settings", std::make_exception_ptr(TIniWriteError("/c/a.zdf")),
       T("Não foi possível guardar o ficheiro.")},
      {"a refusal says it already", std::make_exception_ptr(TRefusedError(T("Sem etiqueta."))),
       ""},
      {"not ours", std::make_exception_ptr(std::runtime_error("x")), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      // Each error is rethrown and caught as std::exception, so ExplainError sees only the base
      // type, as a front end's catch would.
      std::rethrow_exception(c.error);
    } catch (const std::exception& e) {
      EXPECT_EQ(ExplainError(e), c.explanation);
    }
  }
}

// The explanation goes above the code's own text, which stays as the file system numbers it.
TEST(ErrorExplanationTest, ErrnoKeepsItsCodeTextUnderTheExplanation) {
  const struct {
    int err;
    const char* text;
  } cases[] = {
      {EIO, "I/O error 1117"},         {EROFS, "File access denied"},
      {EDQUOT, "Disk full"},           {ENAMETOOLONG, "Invalid filename"},
      {EACCES, "File access denied"},  {ENOENT, "File not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      std::rethrow_exception(ErrnoError(c.err));
    } catch (const std::exception& e) {
      const std::string message = ErrorMessage(e);
      // The message has three lines: the explanation, what(), and the name that ErrnoError passed
      // to ThrowErrno.
      EXPECT_EQ(message, ExplainError(e) + "\n" + c.text + "\n/copias/A.ZPV");
      // Each row must have an explanation, from its errno or from its code, or the equality above
      // would hold trivially.
      EXPECT_FALSE(ExplainError(e).empty());
    }
  }
}

TEST(ErrorExplanationTest, AccessDeniedSaysWhetherReadingOrWriting) {
  test::TTempDir dir;
  // The target is never created, so PathExists is false and the writing sentence is expected. This
  // check does not depend on permissions, so it runs before the root skip.
  const std::string target = dir / "RO.ZPV";
  EXPECT_EQ(ExplainError(TFileError(kErrAccessDenied, target)),
            T("Sem permissão para escrever em ") + target + ".");
  // For root, access(R_OK) succeeds whatever the mode, so the reading case cannot be produced.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const std::string source = dir / "fechado.txt";
  test::WriteFile(source, "x");
  ::chmod(source.c_str(), 0);
  EXPECT_EQ(ExplainError(TFileError(kErrAccessDenied, source)),
            T("Sem permissão para ler ") + source + ".");
}

// In another language the explanation is the catalogue's, the file named in it; the error's own
// text under it stays as it is.
TEST(ErrorExplanationTest, TheExplanationIsInTheLanguageOfTheCatalogue) {
  // The catalogue maps two Portuguese sentences to English. Tr returns the English one, and Fill
  // still puts the name into %1.
  const test::TTestCatalogue english(
      {{"ErrorExplanation", "Sem permissão para escrever em %1.", "No permission to write to %1."},
       {"ErrorExplanation", "Disco cheio.", "The disk is full."}});
  // "/nao/existe" does not exist, so the writing sentence is chosen. The what() text "File access
  // denied" stays in English, untranslated.
  const std::pair<TFileError, const char*> cases[] = {
      {TFileError(kErrAccessDenied, "/nao/existe/A.ZPV"),
       "No permission to write to /nao/existe/A.ZPV.\nFile access denied\n/nao/existe/A.ZPV"},
      {TFileError(kErrDiskFull, "/copias/A.ZPV"), "The disk is full.\nDisk full\n/copias/A.ZPV"},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(ErrorMessage(error), text);
}

}  // namespace
}  // namespace salvor
