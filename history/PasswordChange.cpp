// Changing the password of an encrypted definition: every manifest of its sets rewritten with the
// data key wrapped anew, all of them put into place by one undoable commit.
#include "history/PasswordChange.h"

#include <algorithm>

#include "archive/DestinationTemp.h"
#include "archive/SetCommit.h"
#include "archive/SetKeys.h"
#include "archive/SetManifest.h"
#include "definitions/TMyBackup.h"
#include "platform/DestinationLock.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/TByteFile.h"
#include "platform/TempFile.h"
#include "routines/Translate.h"

namespace salvor {

namespace {

void WriteAndSync(const std::string& name, const std::string& bytes) {
  TByteFile file(name, TOpenMode::Create, TLinks::Refuse);
  file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  file.Sync();
  file.Close();
}

std::string ReadSmallFile(const std::string& name) {
  TByteFile file(name, TOpenMode::Read);
  std::string bytes(static_cast<size_t>(std::min<int64_t>(file.Size(), kManifestMaxBytes)), '\0');
  if (!bytes.empty()) file.ReadExact(bytes.data(), static_cast<int32_t>(bytes.size()));
  return bytes;
}

}  // namespace

void ChangeDefinitionPassword(const TMyBackup& definition, const TSecretBytes& old_password,
                              const TSecretBytes& new_password) {
  if (new_password.Empty()) {
    throw TSalvorError(Tr("PasswordChange", "A palavra-passe não pode ser vazia."));
  }
  const std::string dir = MapDrivePath(definition.Destination);
  const std::string& label = definition.Label;
  // No run may write the sets meanwhile; a change that a kill left half done is finished or
  // undone first, and what it left aside is removed.
  const TDestinationLock lock(dir, label, definition.FileName);
  ResolveCommit(dir, label);
  // Manifests a killed change left under temporary names would still open the sets with the
  // password it was giving them.
  RemoveLeftovers(dir, label);
  std::vector<TFoundKey> found = KeyMaterialIn(dir);
  std::erase_if(found, [&definition](const TFoundKey& key) {
    return key.read.definition_id != definition.Id || key.read.label != definition.Label ||
           !key.manifest.ends_with("." + std::string(kManifestExtension));
  });
  if (found.empty()) return;
  // Every set must open with the old password (one left by an earlier change that a kill cut
  // short may have the new one already), and to the same key.
  std::optional<TSecretBytes> data_key;
  std::vector<TSetKeyMaterial> tried;
  for (const TFoundKey& key : found) {
    if (std::find(tried.begin(), tried.end(), *key.read.key) != tried.end()) continue;
    tried.push_back(*key.read.key);
    std::optional<TSecretBytes> opened = OpenKeyMaterial(*key.read.key, old_password);
    if (!opened) opened = OpenKeyMaterial(*key.read.key, new_password);
    if (!opened) throw TWrongPasswordError();
    if (data_key && !opened->SameAs(*data_key)) {
      throw TSalvorError(Fill(Tr("PasswordChange",
                                 "Os conjuntos de %1 não têm todos a mesma chave: %2 tem outra. "
                                 "Nada foi mudado."),
                              dir, key.manifest));
    }
    if (!data_key) data_key = std::move(*opened);
  }
  const TSetKeyMaterial material = WrapForPassword(*data_key, new_password);
  // The new manifests under temporary names, then one commit puts them all in place.
  std::vector<TTempFile> temps;
  std::vector<TDestinationTemp> made;
  std::vector<TRename> renames;
  std::vector<std::string> old_set;
  std::vector<std::string> written;
  for (const TFoundKey& key : found) {
    TSetManifest manifest = key.read;
    manifest.key = material;
    TDestinationTemp temp = CreateDestinationTemp(dir, label);
    temps.emplace_back(temp.name);
    written.push_back(EncodeSetManifest(manifest));
    WriteAndSync(temp.name, written.back());
    renames.push_back({temp.name, key.manifest});
    old_set.push_back(key.manifest);
    made.push_back(std::move(temp));
  }
  TSetCommit(dir, label).Run(renames, old_set, {}, [&renames, &written] {
    for (size_t i = 0; i < renames.size(); ++i) {
      if (ReadSmallFile(renames[i].to) != written[i]) {
        throw TFileError(kErrReadBeyondEnd, renames[i].to);
      }
    }
  });
  for (TTempFile& temp : temps) temp.Release();
  ForgetDataKeys();
}

}  // namespace salvor
