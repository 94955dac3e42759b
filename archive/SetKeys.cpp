// Opening and keeping the data keys of encrypted sets.
#include "archive/SetKeys.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "crypto/ChunkCipher.h"
#include "crypto/KeyWrap.h"
#include "crypto/PasswordKey.h"
#include "crypto/PasswordSource.h"
#include "platform/DirSearch.h"
#include "platform/FileSystem.h"
#include "routines/Translate.h"

namespace salvor {

namespace {

TSecretBytes CopyOf(const TSecretBytes& bytes) {
  TSecretBytes copy(bytes.Size());
  if (!bytes.Empty()) std::memcpy(copy.Data(), bytes.Data(), bytes.Size());
  return copy;
}

struct TKeyCache {
  std::mutex mutex;
  std::map<std::array<uint8_t, 16>, TSecretBytes> keys;
};

TKeyCache& Cache() {
  static TKeyCache cache;
  return cache;
}

std::optional<TSecretBytes> CachedKey(const std::array<uint8_t, 16>& key_id) {
  TKeyCache& cache = Cache();
  const std::lock_guard<std::mutex> lock(cache.mutex);
  const auto found = cache.keys.find(key_id);
  if (found == cache.keys.end()) return std::nullopt;
  return CopyOf(found->second);
}

// Asks the current source, up to its number of attempts, for a password that opens one of
// materials to a key that is_wanted accepts.
TSecretBytes AskAndOpen(const std::vector<TSetKeyMaterial>& materials, TPasswordRequest request,
                        const std::function<bool(const TSecretBytes&)>& is_wanted,
                        TSetKeyMaterial* opened = nullptr) {
  TPasswordSource* source = CurrentPasswordSource();
  if (source == nullptr) throw TPasswordNeededError(request.shown_name);
  const int attempts = std::max(source->Attempts(), 1);
  for (int attempt = 0; attempt < attempts; ++attempt) {
    request.retry = attempt > 0;
    std::optional<TSecretBytes> password = source->Password(request);
    if (!password) throw TPasswordNeededError(request.shown_name);
    for (const TSetKeyMaterial& material : materials) {
      std::optional<TSecretBytes> key = OpenKeyMaterial(material, *password);
      if (!key || !is_wanted(*key)) continue;
      source->Accepted(request, *password);
      if (opened != nullptr) *opened = material;
      return std::move(*key);
    }
  }
  throw TWrongPasswordError();
}

// The distinct materials of found, in its order.
std::vector<TSetKeyMaterial> Materials(const std::vector<TFoundKey>& found) {
  std::vector<TSetKeyMaterial> materials;
  for (const TFoundKey& key : found) {
    if (std::find(materials.begin(), materials.end(), *key.read.key) == materials.end()) {
      materials.push_back(*key.read.key);
    }
  }
  return materials;
}

}  // namespace

TWrongPasswordError::TWrongPasswordError()
    : TSalvorError(Tr("SetKeys", "Palavra-passe errada.")) {}

TPasswordNeededError::TPasswordNeededError(const std::string& shown_name)
    : TSalvorError(Fill(Tr("SetKeys", "%1 está cifrada: sem a sua palavra-passe não se pode ler."),
                        shown_name)) {}

void RememberDataKey(const TSecretBytes& data_key) {
  const std::array<uint8_t, 16> id = KeyIdOf(data_key);
  TKeyCache& cache = Cache();
  const std::lock_guard<std::mutex> lock(cache.mutex);
  if (cache.keys.find(id) == cache.keys.end()) cache.keys.emplace(id, CopyOf(data_key));
}

bool DataKeyOpen(const std::array<uint8_t, 16>& key_id) { return CachedKey(key_id).has_value(); }

void ForgetDataKeys() {
  TKeyCache& cache = Cache();
  const std::lock_guard<std::mutex> lock(cache.mutex);
  cache.keys.clear();
}

std::optional<TSecretBytes> OpenKeyMaterial(const TSetKeyMaterial& material,
                                           const TSecretBytes& password) {
  const TSecretBytes password_key = DerivePasswordKey(
      std::string_view(reinterpret_cast<const char*>(password.Data()), password.Size()),
      material.kdf);
  return UnwrapDataKey(material.wrapped, password_key, kDataKeyContext);
}

TSetKeyMaterial WrapForPassword(const TSecretBytes& data_key, const TSecretBytes& password) {
  TSetKeyMaterial material;
  material.kdf = NewKdfParams();
  const TSecretBytes password_key = DerivePasswordKey(
      std::string_view(reinterpret_cast<const char*>(password.Data()), password.Size()),
      material.kdf);
  material.wrapped = WrapDataKey(data_key, password_key, kDataKeyContext);
  return material;
}

std::vector<TFoundKey> KeyMaterialIn(const std::string& directory) {
  std::vector<TFoundKey> found;
  std::vector<TSearchEntry> entries;
  try {
    entries = FindEntries(JoinPath(directory, "*." + std::string(kManifestExtension)), false);
    // A password change that a kill cut short may have put manifests aside under temporary
    // names: their key material opens the sets until the next run finishes or undoes it.
    for (TSearchEntry& entry : FindEntries(JoinPath(directory, "*.TMP"), false)) {
      entries.push_back(std::move(entry));
    }
  } catch (const TSalvorError&) {
    return found;
  }
  for (const TSearchEntry& entry : entries) {
    const std::string name = JoinPath(directory, entry.Name);
    std::optional<TSetManifest> manifest = ReadManifestFile(name);
    if (manifest && manifest->key) found.push_back({name, std::move(*manifest)});
  }
  std::stable_sort(found.begin(), found.end(), [](const TFoundKey& a, const TFoundKey& b) {
    return a.read.completed > b.read.completed;
  });
  return found;
}

TSecretBytes OpenSetKey(const TSealedHeader& header, const std::string& first_volume) {
  if (std::optional<TSecretBytes> key = CachedKey(header.key_id)) return std::move(*key);
  // The set's own manifest first, then any other beside it: every set of a definition wraps the
  // same key, so a lost manifest costs nothing while another set stays.
  std::vector<TFoundKey> found;
  const std::string own = ManifestNameOf(first_volume);
  if (std::optional<TSetManifest> manifest = ReadManifestFile(own); manifest && manifest->key) {
    found.push_back({own, std::move(*manifest)});
  }
  for (TFoundKey& other : KeyMaterialIn(DirectoryOf(first_volume))) {
    // With the set's own manifest, only the keys of its definition: the password of another
    // definition that shares the destination is a wrong password for this set, not a sign that
    // its header was changed.
    if (other.manifest == own) continue;
    if (!found.empty() && other.read.definition_id != found.front().read.definition_id) continue;
    found.push_back(std::move(other));
  }
  if (found.empty()) {
    throw TSalvorError(Fill(Tr("SetKeys",
                               "A chave de %1 não foi encontrada: o manifesto %2 falta ou está "
                               "danificado, e nenhum outro ao lado dele a tem."),
                            first_volume, own));
  }
  TPasswordRequest request;
  request.definition_id = found.front().read.definition_id;
  request.shown_name = first_volume;
  // A password that opens a key, but not the one the header names: the header was changed, or
  // the set is another definition's.
  bool another_key = false;
  TSecretBytes key;
  try {
    key = AskAndOpen(Materials(found), request,
                     [&header, &another_key](const TSecretBytes& opened) {
                       const bool same = KeyIdOf(opened) == header.key_id;
                       another_key = another_key || !same;
                       return same;
                     });
  } catch (const TWrongPasswordError&) {
    if (!another_key) throw;
    throw TSalvorError(Fill(Tr("SetKeys",
                               "A chave que a palavra-passe abre não é a de %1: o seu cabeçalho "
                               "foi alterado, ou o conjunto é de outra definição."),
                            first_volume));
  }
  RememberDataKey(key);
  return key;
}

TRunKey KeyForRun(const std::string& directory, const std::string& definition_id,
                  const std::string& shown_name) {
  std::vector<TFoundKey> found = KeyMaterialIn(directory);
  std::erase_if(found, [&definition_id](const TFoundKey& key) {
    return key.read.definition_id != definition_id;
  });
  TPasswordRequest request;
  request.definition_id = definition_id;
  request.shown_name = shown_name;
  TRunKey run;
  if (!found.empty()) {
    // The newest set's key: the run's set is read with the kept ones and wraps the same key.
    run.data_key = AskAndOpen(Materials(found), request, [](const TSecretBytes&) { return true; },
                              &run.material);
  } else {
    request.new_password = true;
    TPasswordSource* source = CurrentPasswordSource();
    if (source == nullptr) throw TPasswordNeededError(shown_name);
    std::optional<TSecretBytes> password = source->Password(request);
    if (!password) throw TPasswordNeededError(shown_name);
    if (password->Empty()) {
      throw TSalvorError(Tr("SetKeys", "A palavra-passe não pode ser vazia."));
    }
    run.data_key = NewDataKey();
    run.material = WrapForPassword(run.data_key, *password);
    source->Accepted(request, *password);
  }
  run.key_id = KeyIdOf(run.data_key);
  RememberDataKey(run.data_key);
  return run;
}

}  // namespace salvor
