// Runs of an encrypted definition: the set restores with its password, refuses without it, holds
// nothing of the tree in the clear, and any change to its bytes is found and named.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "archive/CatalogueReader.h"
#include "archive/SetKeys.h"
#include "archive/TArchiveReader.h"
#include "archive/VolumeJoiner.h"
#include "crypto/KeyWrap.h"
#include "crypto/PasswordKey.h"
#include "integrity/ContentDigest.h"
#include "integrity/RecoveryRepair.h"
#include "archive/SetManifest.h"
#include "backup/TBackupEngine.h"
#include "crypto/PasswordSource.h"
#include "archive/SetCommit.h"
#include "history/ArchiveVersions.h"
#include "history/PasswordChange.h"
#include "platform/FaultSeam.h"
#include "history/NeededSets.h"
#include "platform/Errors.h"
#include "restore/TArchiveVerifier.h"
#include "restore/TRestoreEngine.h"
#include "tests/support/FixedPassword.h"
#include "tests/support/RestoredTree.h"

namespace salvor::test {
namespace {

namespace fs = std::filesystem;

using TTree = std::map<std::string, std::string>;  // path below src/ -> contents

// Fixture for encrypted runs: builds an encrypted recipe, writes a source tree, runs a backup
// under a given password, and restores into root_/alvo, clearing cached data keys at each step so
// a key unlocked by one call never opens a set for the next.
class EncryptedRunTest : public TUmaskBackupTest {
 protected:
  // Starts from the base Recipe and sets recursion -1 on the first section, the "full" format (the
  // only one accepted with encryption, as OnlyTheFullFormatIsEncrypted checks) and encryption;
  // keep_last is passed to keep.last, and the tests that need several versions pass 2, 3 or 5.
  TDefinitionRecipe EncryptedRecipe(int32_t keep_last = 0) const {
    TDefinitionRecipe recipe = Recipe();
    recipe.sections[0].recurse = -1;
    recipe.format = "full";
    recipe.encryption = true;
    recipe.keep.last = keep_last;
    return recipe;
  }
  // Src() is wiped first so files of an earlier tree cannot linger into the next run; every key of
  // the tree becomes a file below Src().
  void Write(const TTree& tree) {
    fs::remove_all(Src());
    fs::create_directories(Src());
    for (const auto& [path, content] : tree) WriteFile(Src(path), content);
  }
  // Runs the definition with password; the error text, "" when none.
  std::string RunWith(const TDefinitionRecipe& recipe, const std::string& password,
                      int64_t when = 0) {
    // Keys cached by an earlier run or restore are dropped, so this run has to derive its key from
    // the password given here.
    ForgetDataKeys();
    TFixedPassword source({password});
    // The scope installs the source for as long as it lives, and the engine asks it for the
    // password.
    TPasswordSourceScope scope(&source);
    WriteDefinition(DefinitionFile(), recipe);
    TRecordingView view;
    TBackupEngine engine(view);
    // A fixed clock gives each run a distinct time; the tests step by 86400 so that successive
    // runs become separate versions.
    if (when != 0) engine.SetHistoryClock([when] { return when; }, UtcCalendar());
    // An error from RunDefinitionFile comes first; otherwise the first error reported to the view,
    // or "" when there is none.
    const std::string error = RunDefinitionFile(engine);
    if (!error.empty()) return error;
    return view.errors.empty() ? "" : view.errors.front();
  }
  // Restores the set whose first volume is given with password; what came back (or the error).
  TTree Restored(const std::string& first_volume, const std::string& password,
                 std::string* error = nullptr) {
    // Cleared again so that a key left from the backup run cannot open the set in place of this
    // password.
    ForgetDataKeys();
    TFixedPassword source({password});
    TPasswordSourceScope scope(&source);
    TRestoreRecorder view;
    TRestoreEngine engine(view);
    TTree tree;
    try {
      // OpenArchive throws TSalvorError for a wrong or absent password, and the catch below turns
      // that into an empty tree plus the message.
      EXPECT_TRUE(engine.OpenArchive(first_volume, rmRestore));
      engine.SetTarget(root_ / "alvo");
      engine.Execute();
    } catch (const TSalvorError& e) {
      if (error != nullptr) *error = e.what();
      return tree;
    }
    // Errors reported to the view without a throw, such as damaged chunks, still come back,
    // together with whatever was restored.
    if (error != nullptr && !view.errors.empty()) *error = view.errors.front();
    // The restore recreates the absolute source path below the target, so Src() without its
    // leading "/" is appended; each file is then keyed "/" + its path below that, matching keys
    // like "/d/notas.md".
    const fs::path below = fs::path(root_ / "alvo") / Src().substr(1);
    if (fs::exists(below)) {
      for (const auto& entry : fs::recursive_directory_iterator(below)) {
        if (entry.is_regular_file()) {
          tree["/" + fs::relative(entry.path(), below).string()] = ReadFile(entry.path());
        }
      }
    }
    // Emptied so the next restore starts from a bare target, and so the refusal test can check
    // that root_/alvo never appears.
    fs::remove_all(root_ / "alvo");
    return tree;
  }

  // A member, so it is constructed before each test body runs and destroyed after it.
  TCheapKeyDerivation cheap_;
};

// Random bytes: nothing of them compresses, so a tree of them makes several volumes.
std::string Noise(size_t count, uint32_t seed) {
  // A linear congruential generator: the same seed always gives the same bytes, which is how the
  // tests make identical files (seed 7 twice, seed 11 twice).
  std::string bytes(count, '\0');
  for (char& c : bytes) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 16);
  }
  return bytes;
}

void FlipByte(const std::string& file, int64_t at) {
  std::string bytes = ReadFile(file);
  // A negative position counts from the end: -3 in a 1000-byte file gives 997.
  if (at < 0) at += static_cast<int64_t>(bytes.size());
  // XOR with 0x20 changes one bit and keeps the file's length, so only a content check can notice
  // it.
  bytes[static_cast<size_t>(at)] ^= 0x20;
  WriteFile(file, bytes);
}

TEST_F(EncryptedRunTest, ASetRestoresWithItsPasswordAndNotWithAnotherOrNone) {
  const TTree tree = {{"/carta.txt", "Querida avó, segredo"},
                      {"/d/notas.md", std::string(200000, 'n')}};
  Write(tree);
  ASSERT_EQ(RunWith(EncryptedRecipe(), "palavra certa"), "");
  EXPECT_EQ(Restored(Out("COPIA.ZPV"), "palavra certa"), tree);
  // Another definition's set beside it (a definition file of its own), under another password.
  TDefinitionRecipe other = EncryptedRecipe();
  other.label = "OUTRA";
  fs::remove(DefinitionFile());
  ASSERT_EQ(RunWith(other, "da outra"), "");
  // Each case gives the answers the password source offers and the exact message expected; no
  // answers means no password at all, and the message then names the file.
  const struct {
    const char* what;
    std::vector<std::string> answers;
    std::string error;
  } refused[] = {
      {"a wrong password", {"outra"}, "Palavra-passe errada."},
      {"the password of the other definition's set", {"da outra"}, "Palavra-passe errada."},
      {"no password", {}, Out("COPIA.ZPV") + " está cifrada: sem a sua palavra-passe não se pode ler."},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    // Without this, the key unlocked by the earlier correct restore could open the set regardless
    // of the answers given here.
    ForgetDataKeys();
    TFixedPassword source(c.answers);
    TPasswordSourceScope scope(&source);
    TRestoreRecorder view;
    TRestoreEngine engine(view);
    try {
      engine.OpenArchive(Out("COPIA.ZPV"), rmRestore);
      // Reached only when OpenArchive returns instead of throwing.
      ADD_FAILURE() << "opened";
    } catch (const TSalvorError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
    // The refusal has to come before anything is written to the target.
    EXPECT_FALSE(fs::exists(root_ / "alvo"));
  }
}

TEST_F(EncryptedRunTest, NothingOfTheTreeIsInTheClearInAnyFileOfTheSets) {
  const std::string secret_name = "nome_muito_secreto";
  const std::string secret_text = "CONTEUDO-CONFIDENCIAL-DO-UTILIZADOR ";
  const struct {
    const char* what;
    int32_t options;
    size_t files_at_least;
  } layouts[] = {
      {"volumes of a fixed size, sealed as they are cut", 2 + 16, 8},
      {"a single file, sealed as it is written", 6, 4},
  };
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.what);
    // Out() is emptied so the file count and the byte scan below cover only this layout's sets.
    for (const std::string& name : ListDir(Out())) fs::remove(Out(name));
    TTree tree = {{"/" + secret_name + ".txt", secret_text + "um"},
                  {"/pasta_privada/diario.txt", [&] {
                     std::string text;
                     // 3000 lines repeating the secret text: compressible, and full of the word
                     // searched for below.
                     for (int i = 0; i < 3000; ++i) text += secret_text + std::to_string(i) + "\n";
                     return text;
                   }()},
                  {"/fotos/ferias.raw", Noise(150000, 7)},
                  // The same contents twice: stored once, the second compared with the first
                  // (sealed already when written as it goes).
                  {"/fotos/copia de ferias.raw", Noise(150000, 7)}};
    Write(tree);
    // Keeping 3 versions means both runs' sets stay in Out() to be scanned.
    TDefinitionRecipe recipe = EncryptedRecipe(3);
    recipe.options = layout.options;
    recipe.vol_sizes = 64;
    recipe.recovery = 10;
    ASSERT_EQ(RunWith(recipe, "segredo", 1790000000), "");
    // The second run, a day later, sees only this file changed.
    tree["/" + secret_name + ".txt"] += " mudado";
    WriteFile(Src("/" + secret_name + ".txt"), tree["/" + secret_name + ".txt"]);
    ASSERT_EQ(RunWith(recipe, "segredo", 1790086400), "");
    // COPIA.ZPV is the newest set, so the restore must give the changed tree.
    EXPECT_EQ(Restored(Out("COPIA.ZPV"), "segredo"), tree);
    const std::vector<std::string> files = ListDir(Out());
    EXPECT_GE(files.size(), layout.files_at_least);
    int64_t stored = 0;
    for (const std::string& name : files) {
      SCOPED_TRACE(name);
      const std::string bytes = ReadFile(Out(name));
      stored += static_cast<int64_t>(bytes.size());
      // Names, folder and text fragments, and the source path itself, are each searched for in the
      // raw bytes of every file.
      for (const std::string& clear :
           {secret_name, std::string("pasta_privada"), std::string("diario"),
            std::string("ferias"), std::string("CONFIDENCIAL"), Src(), std::string("Teste")}) {
        EXPECT_EQ(bytes.find(clear), std::string::npos) << clear;
      }
    }
    // Both versions and their recovery data hold one copy of the random contents, not two.
    EXPECT_LT(stored, 2 * 150000) << stored;
  }
}

TEST_F(EncryptedRunTest, SetsLargerThanABatchOfChunksRestoreWhole) {
  // Megabytes of random bytes: sealed a batch at a time while the next is filled (one file) or
  // cut (volumes); the copy of the first file is compared with it once it lies sealed in the file.
  const TTree tree = {{"/a.raw", Noise(3000000, 11)},
                      {"/b.raw", Noise(2500000, 12)},
                      {"/c/copia de a.raw", Noise(3000000, 11)},
                      {"/c/texto.txt", std::string(700000, 't')}};
  Write(tree);
  const struct {
    const char* what;
    int32_t options;
  } layouts[] = {{"a single file", 6}, {"volumes of 1 MB", 2 + 16}};
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.what);
    for (const std::string& name : ListDir(Out())) fs::remove(Out(name));
    TDefinitionRecipe recipe = EncryptedRecipe();
    recipe.options = layout.options;
    // Per the layout label, 1024 gives volumes of 1 MB.
    recipe.vol_sizes = 1024;
    ASSERT_EQ(RunWith(recipe, "grande"), "");
    EXPECT_EQ(Restored(Out("COPIA.ZPV"), "grande"), tree);
    int64_t stored = 0;
    for (const std::string& name : ListDir(Out())) stored += fs::file_size(Out(name));
    // 3000000 + 2500000 bytes of noise already take 5.5 MB; storing the 3000000-byte copy a second
    // time would pass 6000000.
    EXPECT_LT(stored, 6000000) << "the copy is stored once";
  }
}

TEST_F(EncryptedRunTest, AnyChangeToASetIsFoundAndNamed) {
  const TTree tree = {{"/a.raw", Noise(150000, 1)}, {"/b.txt", "beta"}};
  TDefinitionRecipe recipe = EncryptedRecipe();
  recipe.options = 2 + 16;
  recipe.vol_sizes = 64;
  const struct {
    const char* what;
    std::function<void(const std::string& out)> damage;
    std::string named;  // a text the error must have
  } cases[] = {
      {"the set id in the clear header", [](const std::string& out) { FlipByte(out + "/COPIA.ZPV", 40); },
       "COPIA.ZPV"},
      {"the key id in the clear header", [](const std::string& out) { FlipByte(out + "/COPIA.ZPV", 70); },
       "COPIA.ZPV"},
      {"the stream's length in the clear header",
       [](const std::string& out) { FlipByte(out + "/COPIA.ZPV", 25); }, "COPIA.ZPV"},
      {"the wrapped key in the manifest",
       [](const std::string& out) { FlipByte(out + "/COPIA.ZPM", -60); }, "COPIA.ZPM"},
      {"the first chunk", [](const std::string& out) { FlipByte(out + "/COPIA.ZPV", 100); },
       "COPIA.ZPV"},
      {"a chunk of volume 2", [](const std::string& out) { FlipByte(out + "/COPIA.002", 30000); },
       "COPIA.002"},
      {"the last chunk", [](const std::string& out) { FlipByte(out + "/COPIA.003", -3); },
       "COPIA.003"},
      {"the last volume cut short",
       [](const std::string& out) {
         // Dropping the last 20 bytes leaves the final volume short of what was written.
         const std::string bytes = ReadFile(out + "/COPIA.003");
         WriteFile(out + "/COPIA.003", bytes.substr(0, bytes.size() - 20));
       },
       "COPIA.003"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from a fresh run so damage from one case never carries into the next.
    for (const std::string& name : ListDir(Out())) fs::remove(Out(name));
    Write(tree);
    ASSERT_EQ(RunWith(recipe, "chave"), "");
    ASSERT_TRUE(fs::exists(Out("COPIA.003")));
    ASSERT_FALSE(fs::exists(Out("COPIA.004")));
    c.damage(Out());
    std::string error;
    const TTree restored = Restored(Out("COPIA.ZPV"), "chave", &error);
    // The restore must not yield the original tree, and the error must name the damaged file.
    EXPECT_NE(restored, tree);
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
}

TEST_F(EncryptedRunTest, AVolumeOfAnotherSetOfTheDefinitionIsRefused) {
  // Two versions of one definition: the same key, volumes of the same length.
  TDefinitionRecipe recipe = EncryptedRecipe(2);
  recipe.options = 2 + 16;
  recipe.vol_sizes = 64;
  Write({{"/a.raw", Noise(150000, 1)}});
  ASSERT_EQ(RunWith(recipe, "chave", 1790000000), "");
  Write({{"/a.raw", Noise(150000, 2)}});
  ASSERT_EQ(RunWith(recipe, "chave", 1790086400), "");
  // Versions come newest first, so versions[1] is the older run.
  const std::vector<TArchiveVersion> versions = ListVersions(Out(), "COPIA", UtcCalendar());
  ASSERT_EQ(versions.size(), 2u);
  // The second volume of the older set, sitting beside the newer set's volumes under its own name.
  const std::string older_second = HardDiskVolumeName(versions[1].first_volume, 2);
  // Equal sizes mean only the contents, not the length, can betray the swapped volume.
  ASSERT_EQ(fs::file_size(older_second), fs::file_size(Out("COPIA.002")));
  fs::copy_file(older_second, Out("COPIA.002"), fs::copy_options::overwrite_existing);
  std::string error;
  // Nothing at all may be restored, and the error must name the foreign volume and say it does not
  // belong to this set.
  EXPECT_TRUE(Restored(Out("COPIA.ZPV"), "chave", &error).empty());
  EXPECT_NE(error.find(Out("COPIA.002")), std::string::npos) << error;
  EXPECT_NE(error.find("não pertence a esta cópia"), std::string::npos) << error;
}

TEST_F(EncryptedRunTest, VolumesAreCheckedAndRepairedWithoutThePassword) {
  TDefinitionRecipe recipe = EncryptedRecipe();
  recipe.options = 2 + 16;
  recipe.vol_sizes = 64;
  recipe.recovery = 20;
  const TTree tree = {{"/a.raw", Noise(150000, 3)}};
  Write(tree);
  ASSERT_EQ(RunWith(recipe, "chave"), "");
  // From here on no password is available; none.requests records any attempt to ask for one.
  ForgetDataKeys();
  TFixedPassword none({});
  TPasswordSourceScope scope(&none);
  const auto quick = [this] {
    TRestoreRecorder view;
    TArchiveVerifier verifier(view);
    return verifier.Verify(Out("COPIA.ZPV"), nullptr, nullptr, true);
  };
  TVerifyReport report = quick();
  // Verification by checksums alone must pass all three volumes without reading the encrypted
  // contents.
  EXPECT_TRUE(report.checksums);
  EXPECT_EQ(report.volumes_checked, 3);
  EXPECT_TRUE(report.problems.empty()) << report.problems.front();
  // The volume's bytes are kept so the repair can be compared against them.
  const std::string written = ReadFile(Out("COPIA.002"));
  FlipByte(Out("COPIA.002"), 5000);
  report = quick();
  ASSERT_EQ(report.damaged_volumes.size(), 1u);
  EXPECT_EQ(report.damaged_volumes.front(), Out("COPIA.002"));
  const TRepairScan scan = ScanForRepair(Out("COPIA.ZPV"));
  ASSERT_TRUE(scan.Repairable());
  // Repair uses the recovery data (20 in this recipe) and must rebuild exactly the one damaged
  // volume, byte for byte.
  EXPECT_EQ(RepairVolumes(scan).size(), 1u);
  EXPECT_EQ(ReadFile(Out("COPIA.002")), written);
  EXPECT_TRUE(quick().problems.empty());
  EXPECT_TRUE(none.requests.empty());  // no password was asked for any of it
  // Only this final restore, under its own password scope, needs the key.
  EXPECT_EQ(Restored(Out("COPIA.ZPV"), "chave"), tree);
}

TEST_F(EncryptedRunTest, ARunWithTheWrongPasswordWritesNothing) {
  Write({{"/a.txt", "alfa"}});
  ASSERT_EQ(RunWith(EncryptedRecipe(3), "certa", 1790000000), "");
  std::map<std::string, std::string> before;
  // Snapshot of every file after the good run, to prove the failing run changes none of them.
  for (const std::string& name : ListDir(Out())) before[name] = ReadFile(Out(name));
  WriteFile(Src("/a.txt"), "alfa mudado");
  // The source has changed, so a run that got past the password check would have something new to
  // write.
  EXPECT_EQ(RunWith(EncryptedRecipe(3), "errada", 1790086400), "Palavra-passe errada.");
  std::map<std::string, std::string> after;
  for (const std::string& name : ListDir(Out())) after[name] = ReadFile(Out(name));
  EXPECT_EQ(after, before);
  // The refused run must also leave no temporary files behind.
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(EncryptedRunTest, VersionsOfAnEncryptedDefinitionEachRestoreTheirTree) {
  TTree tree = {{"/a.txt", "alfa"}, {"/grande", Noise(300000, 9)}, {"/c.txt", "gama"}};
  Write(tree);
  std::vector<TTree> trees;
  int64_t when = 1790000000;
  for (int run = 0; run < 3; ++run) {
    if (run > 0) {
      tree["/a.txt"] += " mudado " + std::to_string(run);
      WriteFile(Src("/a.txt"), tree["/a.txt"]);
    }
    // when grows by 86400 before each run, so the runs fall one day apart starting at 1790086400.
    ASSERT_EQ(RunWith(EncryptedRecipe(5), "chave", when += 86400), "");
    trees.push_back(tree);
  }
  {
    // Without the key: every set is whole by its clear header and manifest, and what each
    // version needs is known (the history is kept and pruned without the password).
    ForgetDataKeys();
    TFixedPassword none({});
    TPasswordSourceScope scope(&none);
    // Without the key, versions are still listed, checked whole from their clear headers and
    // manifests, and marked as sealed and unread.
    const std::vector<TArchiveVersion> versions = ListVersions(Out(), "COPIA", UtcCalendar());
    ASSERT_EQ(versions.size(), 3u);
    for (const TArchiveVersion& version : versions) {
      EXPECT_TRUE(version.whole) << version.problem;
      EXPECT_TRUE(version.sealed_unread);
    }
    // The newest version (index 0) needs no missing set and does need set 2, the oldest run, which
    // alone holds /grande.
    const TVersionNeeds needs = NeedsOf(versions, 0);
    EXPECT_EQ(needs.missing, 0);
    EXPECT_NE(std::find(needs.sets.begin(), needs.sets.end(), 2u), needs.sets.end());
    EXPECT_TRUE(none.requests.empty());
  }
  ForgetDataKeys();
  TFixedPassword source({"chave"});
  TPasswordSourceScope scope(&source);
  const std::vector<TArchiveVersion> versions = ListVersions(Out(), "COPIA", UtcCalendar());
  ASSERT_EQ(versions.size(), 3u);
  // The later versions hold only what changed: the big file is in the first set alone.
  EXPECT_LT(fs::file_size(versions[0].first_volume), 100000u);
  for (size_t i = 0; i < versions.size(); ++i) {
    // versions[i] counts from the newest while trees is in run order, hence the reversed index.
    EXPECT_EQ(Restored(versions[i].first_volume, "chave"), trees[trees.size() - 1 - i]);
  }
  // The digests that name contents are keyed: the plain BLAKE2b of a known file is not among them.
  TArchiveReader in(Out("COPIA.ZPV"));
  TMyBackup catalogue;
  TArchiveHeader header;
  ASSERT_TRUE(ReadCatalogue(in, catalogue, header));
  ASSERT_FALSE(header.contents.empty());
  const std::string big = tree.at("/grande");
  // The plain digest of /grande's bytes must match no content record in the newest set's
  // catalogue.
  const TContentDigest plain = ContentDigestOf(big.data(), big.size());
  for (const TContentRecord& content : header.contents) EXPECT_NE(content.digest, plain);
}

TEST_F(EncryptedRunTest, OnlyTheFullFormatIsEncrypted) {
  Write({{"/a.txt", "alfa"}});
  TDefinitionRecipe recipe = EncryptedRecipe();
  // Any format other than "full" is refused before anything is written, as the empty Out() check
  // confirms.
  recipe.format = "auto";
  EXPECT_NE(RunWith(recipe, "chave").find("Só o formato completo pode ser cifrado"),
            std::string::npos);
  EXPECT_TRUE(ListDir(Out()).empty());
}

// The sets of the definition, each opened with the first of passwords that opens it: the
// password that opened each, "" for none.
std::vector<std::string> OpeningPasswords(const std::string& out,
                                          const std::vector<std::string>& passwords) {
  // For each version of COPIA, the first password whose reader opens the set is recorded, or ""
  // when none does; constructing TArchiveReader throws TSalvorError when the key cannot be
  // unlocked.
  std::vector<std::string> opened;
  for (const TArchiveVersion& version : ListVersions(out, "COPIA", UtcCalendar())) {
    std::string which;
    for (const std::string& password : passwords) {
      ForgetDataKeys();
      TFixedPassword source({password});
      TPasswordSourceScope scope(&source);
      try {
        TArchiveReader in(version.first_volume);
        which = password;
        break;
      } catch (const TSalvorError&) {
      }
    }
    opened.push_back(which);
  }
  // Keys unlocked while probing are dropped so they cannot leak into whatever the caller does
  // next.
  ForgetDataKeys();
  return opened;
}

// Builds three encrypted versions of one definition and changes the definition's password from the
// loaded definition file.
class PasswordChangeTest : public EncryptedRunTest {
 protected:
  // Three versions under "velha", with volumes and recovery data.
  void MakeSets() {
    recipe_ = EncryptedRecipe(5);
    recipe_.options = 2 + 16;
    recipe_.vol_sizes = 64;
    recipe_.recovery = 10;
    int64_t when = 1790000000;
    for (int run = 0; run < 3; ++run) {
      // Seeding the noise with the run number gives each set different contents of its own.
      Write({{"/a.raw", Noise(100000, static_cast<uint32_t>(run))}, {"/b.txt", "beta"}});
      ASSERT_EQ(RunWith(recipe_, "velha", when += 86400), "");
    }
  }
  // ChangeDefinitionPassword throws TWrongPasswordError when the old password does not open the
  // sets, as the first test shows.
  void Change(const std::string& old_password, const std::string& new_password) {
    TMyBackup definition;
    definition.Load(DefinitionFile());
    ChangeDefinitionPassword(definition, SecretFromText(old_password),
                             SecretFromText(new_password));
  }
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const std::string& name : ListDir(Out())) files[name] = ReadFile(Out(name));
    return files;
  }
  TDefinitionRecipe recipe_;
};

TEST_F(PasswordChangeTest, ANewPasswordRewritesOnlyTheManifests) {
  MakeSets();
  const std::map<std::string, std::string> before = Files();
  // A wrong old password is refused with every file left exactly as before.
  EXPECT_THROW(Change("outra", "nova"), TWrongPasswordError);
  EXPECT_EQ(Files(), before);
  Change("velha", "nova");
  const std::map<std::string, std::string> after = Files();
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [name, bytes] : before) {
    SCOPED_TRACE(name);
    ASSERT_EQ(after.count(name), 1u);
    // Volumes, check and recovery files as they were: only the wrapped key changed.
    EXPECT_EQ(after.at(name) == bytes, !name.ends_with(".ZPM"));
  }
  EXPECT_EQ(OpeningPasswords(Out(), {"velha", "nova"}),
            std::vector<std::string>({"nova", "nova", "nova"}));
  // The next run takes the new password, and refuses the old one.
  EXPECT_EQ(RunWith(recipe_, "velha", 1791000000), "Palavra-passe errada.");
  EXPECT_EQ(RunWith(recipe_, "nova", 1791000000), "");
}

TEST_F(PasswordChangeTest, AFailedRenameAnywhereLeavesTheOldPasswordEverywhere) {
  MakeSets();
  int failures = 0;
  for (int64_t n = 0; n < 30; ++n) {
    SCOPED_TRACE(n);
    FaultPlan() = {};
    // The change fails at the nth rename it attempts; the plan is cleared before checking, so the
    // probes and the next attempt run without faults.
    FaultPlan().renames_before_failure = n;
    bool failed = false;
    try {
      Change("velha", "nova");
    } catch (const TFileError&) {
      failed = true;
    }
    FaultPlan() = {};
    // Once n is more than the renames the change makes, it completes, and every set must then open
    // with the new password.
    if (!failed) {
      EXPECT_EQ(OpeningPasswords(Out(), {"velha", "nova"}),
                std::vector<std::string>({"nova", "nova", "nova"}));
      break;
    }
    ++failures;
    EXPECT_EQ(OpeningPasswords(Out(), {"velha", "nova"}),
              std::vector<std::string>({"velha", "velha", "velha"}));
    EXPECT_TRUE(TempFilesIn(Out()).empty());
  }
  // At least 7 values of n must fail, one for each rename the change needs.
  EXPECT_GE(failures, 7);  // the journal, three put aside, three put in place
}

TEST_F(PasswordChangeTest, AKillAtAnyStepLeavesEverySetOpenWithOnePassword) {
  MakeSets();
  const std::map<std::string, std::string> start = Files();
  bool old_seen = false, new_seen = false;
  for (int64_t n = 0; n < 40; ++n) {
    SCOPED_TRACE(n);
    // Out() is reset to the three untouched sets before every attempt.
    for (const std::string& name : ListDir(Out())) fs::remove(Out(name));
    for (const auto& [name, bytes] : start) WriteFile(Out(name), bytes);
    // The change runs in a forked child that exits at step n, as a kill would; the parent inspects
    // what it left on disk.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FaultPlan().steps_before_exit = n;
      try {
        Change("velha", "nova");
      } catch (...) {
        // Any exception exits with 1, which the check against kFaultExitCode below then rejects.
        _exit(1);
      }
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    // Before anything finishes or undoes the change, every set opens with one of the two.
    for (const std::string& opened : OpeningPasswords(Out(), {"velha", "nova"})) {
      EXPECT_FALSE(opened.empty());
    }
    // ResolveCommit finishes or undoes a half-done change, after which all three sets must agree
    // on one password.
    ResolveCommit(Out(), "COPIA");
    const std::vector<std::string> opened = OpeningPasswords(Out(), {"velha", "nova"});
    if (WEXITSTATUS(status) == 0) {
      EXPECT_EQ(opened, std::vector<std::string>({"nova", "nova", "nova"}));
      break;
    }
    ASSERT_EQ(WEXITSTATUS(status), kFaultExitCode);
    const bool all_old = opened == std::vector<std::string>({"velha", "velha", "velha"});
    const bool all_new = opened == std::vector<std::string>({"nova", "nova", "nova"});
    EXPECT_TRUE(all_old || all_new);
    old_seen = old_seen || all_old;
    new_seen = new_seen || all_new;
  }
  // Across the steps, both outcomes must occur: a kill early enough leaves the old password, one
  // late enough leaves the new.
  EXPECT_TRUE(old_seen);
  EXPECT_TRUE(new_seen);
}

}  // namespace
}  // namespace salvor::test
