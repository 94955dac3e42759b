// salvor-cli codec compress|expand IN OUT: runs a whole file through the LZSS codec. The output
// is written under a temporary name beside OUT and renamed into place only when complete.
#include <string>
#include <vector>

#include "cli/Command.h"
#include "compression/LZSS32.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/TByteFile.h"
#include "platform/TempFile.h"

namespace salvor::cli {

namespace {

// Holds the codec's buffers for one run, whatever its outcome.
class TCodecRun {
 public:
  TCodecRun() { LzssStartup(); }
  ~TCodecRun() { LzssShutdown(); }
  TCodecRun(const TCodecRun&) = delete;
  TCodecRun& operator=(const TCodecRun&) = delete;
};

}  // namespace

int RunCodec(const std::vector<std::string>& args) {
  if (args.size() != 3 || (args[0] != "compress" && args[0] != "expand")) {
    return UsageError("codec");
  }
  const bool compress = args[0] == "compress";
  const std::string in_name = FromUtf8(args[1]);
  const std::string out_name = FromUtf8(args[2]);

  TByteFile in(in_name, TOpenMode::Read);
  // The temporary file lies beside OUT, so that the rename stays on one file system.
  std::string directory = DirectoryOf(out_name);
  if (directory.empty() && !out_name.empty() && out_name[0] == kPathSeparator) {
    directory.push_back(kPathSeparator);
  } else if (directory.empty()) {
    directory.push_back('.');
  }
  TTempFile temp;
  try {
    temp = TTempFile(CreateTempFile(directory, "LZS"));
  } catch (const TFileError& e) {
    throw TFileError(e.Code(), out_name);  // name the file the user asked for
  }
  TakeOverMode(temp.Name(), out_name);
  TByteFile out(temp.Name(), TOpenMode::Create);
  {
    TCodecRun run;
    LzssResetStream([&in](uint8_t* block) { return in.Read(block, kLzssBlockSize); },
                    [&out](const uint8_t* block, int32_t count) { out.Write(block, count); });
    if (compress) {
      LzssCompress();
    } else {
      LzssExpand();
    }
  }
  out.Close();
  in.Close();
  RenameFile(temp.Name(), out_name);
  temp.Release();
  return kExitOk;
}

}  // namespace salvor::cli
