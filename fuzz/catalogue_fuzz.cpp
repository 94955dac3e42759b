// The archive catalogue reader on arbitrary bytes, as opening a backup in the restore window or
// salvor-cli list does: OpenArchive, then every column the browser shows, then the verifier.
// Bad data may end with the program's own errors, never anything else; the verifier never
// throws and leaves no temporary file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/Errors.h"
#include "restore/CatalogueText.h"
#include "restore/TArchiveVerifier.h"
#include "restore/TRestoreEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace salvor;
  const std::string archive = fuzz::Scratch() + "/catalogue.ZPV";
  fuzz::WriteBytes(archive, data, size);
  fuzz::TSilentRestoreView view;
  TRestoreEngine engine(view);
  try {
    if (engine.OpenArchive(archive, rmRestore)) {
      TMyBackup& catalogue = engine.Catalogue();
      TitleLine(catalogue.Title, engine.Version());
      for (const auto& section : catalogue.Sections) {
        if (section->FileCount != static_cast<int32_t>(section->Files.size())) {
          fuzz::Fail("FileCount differs from the files read");
        }
        for (int32_t j = 0; j < section->FileCount; ++j) FileColumns(section->GetFile(j));
      }
      engine.MoveFirstSection(fuzz::Scratch() + "/elsewhere");
    }
  } catch (const TSalvorError&) {
    // The program's own refusal of bad data.
  }
  TArchiveVerifier verifier(view);
  const TVerifyReport report = verifier.Verify(archive);
  (void)report;
  if (!std::filesystem::is_empty(fuzz::Scratch() + "/tmp")) {
    fuzz::Fail("the verifier left a temporary file");
  }
  return 0;
}
