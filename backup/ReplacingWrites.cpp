/*
 * Writes whole files beside an archive so that a name never holds a partial file. WriteWholeFile
 * writes in kCopyChunk pieces, then syncs and closes. WriteFileReplacing and CopyFileReplacing
 * write into a temporary file in the target's directory and rename it over the name, the copy also
 * hashing what it writes. WriteSpareCopy turns a TSalvorError from making the folder or writing
 * into false.
 */
#include "backup/ReplacingWrites.h"

#include <algorithm>
#include <vector>

#include "archive/ArchiveFormat.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/TempFile.h"
#include "routines/Wrotinas.h"

namespace salvor {

void WriteWholeFile(const std::string& name, const std::string& bytes) {
  TByteFile file(name, TOpenMode::Create, TLinks::Refuse);
  // Pieces of kCopyChunk fit the int32_t count that Write takes.
  for (size_t at = 0; at < bytes.size(); at += static_cast<size_t>(kCopyChunk)) {
    const size_t n = std::min(bytes.size() - at, static_cast<size_t>(kCopyChunk));
    file.Write(bytes.data() + at, static_cast<int32_t>(n));
  }
  // Synced before closing, so the data is on disk before a caller renames the file into place.
  file.Sync();
  file.Close();
}

void WriteFileReplacing(const std::string& name, const std::string& bytes) {
  TTempFile temp(CreateTempFile(DirectoryOf(name), "salvor"));
  WriteWholeFile(temp.Name(), bytes);
  // Release is reached only after the rename; if a write throws, the TTempFile still holds the
  // temporary file.
  RenameFile(temp.Name(), name);
  temp.Release();
}

TDigest CopyFileReplacing(TByteFile& source, const std::string& name) {
  TTempFile temp(CreateTempFile(DirectoryOf(name), "salvor"));
  TStreamHash hash;
  {
    source.Seek(0);
    TByteFile copy(temp.Name(), TOpenMode::Create, TLinks::Refuse);
    std::vector<char> buffer(static_cast<size_t>(kCopyChunk));
    // Reading from offset 0 until Read returns 0 hashes exactly the bytes written.
    while (const int32_t n = source.Read(buffer.data(), kCopyChunk)) {
      copy.Write(buffer.data(), n);
      hash.Update(buffer.data(), static_cast<size_t>(n));
    }
    copy.Sync();
    copy.Close();
  }
  RenameFile(temp.Name(), name);
  temp.Release();
  return hash.Digest();
}

bool WriteSpareCopy(const std::string& name, const std::function<void()>& write) {
  try {
    MakePath(DirectoryOf(name));
    write();
    return true;
  } catch (const TSalvorError&) {
    return false;
  }
}

}  // namespace salvor
