// The reader of encrypted sets on arbitrary bytes, with a known key. Bytes that begin as an
// encrypted set are read as one: any header, length or chunk that is not what the writer makes
// is refused with an error, never a crash, a hang or a byte that did not authenticate. Any other
// bytes are taken as a stream, sealed, and read back: they must come back as they were, and the
// catalogue reader sees them through the decrypting reader as it would in the clear.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "archive/CatalogueReader.h"
#include "archive/SealedHeader.h"
#include "archive/SetKeys.h"
#include "archive/StreamSealer.h"
#include "archive/TArchiveReader.h"
#include "crypto/ChunkCipher.h"
#include "definitions/TMyBackup.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/TByteFile.h"

namespace {

using namespace salvor;

// The fuzzer's data key: fixed, so that the sealed inputs of the corpus stay valid.
const TSecretBytes& FuzzKey() {
  static const TSecretBytes key = [] {
    TSecretBytes bytes(32);
    for (size_t i = 0; i < bytes.Size(); ++i) bytes.Data()[i] = static_cast<uint8_t>(i * 7 + 1);
    RememberDataKey(bytes);
    return bytes;
  }();
  return key;
}

// Reads the whole stream, piece by piece, and its catalogue; returns the stream's bytes.
std::string ReadAll(const std::string& name) {
  TArchiveReader in(name);
  std::string bytes;
  std::vector<char> piece(100000);
  for (int32_t n; (n = in.ReadSome(piece.data(), static_cast<int32_t>(piece.size()))) > 0;) {
    bytes.append(piece.data(), static_cast<size_t>(n));
  }
  TArchiveReader again(name);
  TMyBackup catalogue;
  TArchiveHeader header;
  try {
    ReadCatalogue(again, catalogue, header);
  } catch (const TSalvorError&) {
    // A stream that is no archive: refused as in the clear.
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& scratch = fuzz::Scratch();
  const TSecretBytes& key = FuzzKey();
  const std::string name = JoinPath(scratch, "S.ZPV");
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (IsSealedStart(input)) {
    fuzz::WriteBytes(name, data, size);
    try {
      ReadAll(name);
    } catch (const TSalvorError&) {
      // Refused: what a changed set must be.
    }
    return 0;
  }
  if (size == 0) return 0;
  const std::string plain_name = JoinPath(scratch, "plain");
  fuzz::WriteBytes(plain_name, data, size);
  {
    TByteFile plain(plain_name, TOpenMode::Read);
    TSealedHeader header =
        NewSealedHeader(static_cast<int64_t>(size), 107, "00112233445566778899aabbccddeeff",
                        KeyIdOf(key));
    TStreamSealer sealer(plain, key, header);
    std::vector<char> sealed(static_cast<size_t>(sealer.Length()));
    sealer.Read(sealed.data(), static_cast<int32_t>(sealed.size()));
    fuzz::WriteBytes(name, reinterpret_cast<const uint8_t*>(sealed.data()), sealed.size());
  }
  if (ReadAll(name) != input) fuzz::Fail("a sealed stream does not read back as it was");
  return 0;
}
