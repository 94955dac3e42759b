// The key of a password and the data key it wraps: the same password and parameters give the
// same key, anything else another; a wrapped key opens only with its password and its context,
// and a stored cost is bounded before the derivation runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "crypto/ChunkCipher.h"
#include "crypto/KeyWrap.h"
#include "crypto/PasswordKey.h"
#include "crypto/SecretBytes.h"
#include "platform/Errors.h"

namespace salvor {
namespace {

// The cheapest cost Argon2id takes: the tests stay fast.
TKdfParams Cheap(uint8_t salt) {
  // Argon2id's lowest cost in libsodium, one pass over 8192 bytes, so each derivation here is
  // quick; KdfParamsUsable accepts it because both values sit exactly on libsodium's minimums.
  TKdfParams params;
  params.ops = 1;
  params.memory = 8192;
  // Every salt byte is the argument, so Cheap(1) and Cheap(2) differ only in their salt.
  params.salt.fill(salt);
  return params;
}

// Lower-case hex, high nibble first: a key byte 0x5e becomes "5e", so a 32-byte key gives 64
// characters and a failing comparison prints readably.
std::string Hex(const TSecretBytes& key) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < key.Size(); ++i) {
    out += digits[key.Data()[i] >> 4];
    out += digits[key.Data()[i] & 15];
  }
  return out;
}

TEST(PasswordKeyTest, ThePasswordSaltAndCostAllMakeTheKey) {
  // The reference key; the next two checks want its 64 hex digits (32 bytes) and a second
  // derivation with identical inputs to match it.
  const std::string reference = Hex(DerivePasswordKey("correcto cavalo", Cheap(1)));
  EXPECT_EQ(reference.size(), 2 * kPasswordKeyBytes);
  EXPECT_EQ(Hex(DerivePasswordKey("correcto cavalo", Cheap(1))), reference);
  TKdfParams more_passes = Cheap(1);
  more_passes.ops = 2;
  TKdfParams more_memory = Cheap(1);
  more_memory.memory = 16384;
  // Each row changes exactly one input against the reference, from a one-letter change of case to
  // a cost one step up, and each must give another key.
  const struct {
    const char* what;
    std::string password;
    TKdfParams params;
  } others[] = {
      {"another password", "correcto cavalO", Cheap(1)},
      {"an empty password", "", Cheap(1)},
      {"another salt", "correcto cavalo", Cheap(2)},
      {"more passes", "correcto cavalo", more_passes},
      {"more memory", "correcto cavalo", more_memory},
  };
  for (const auto& other : others) {
    SCOPED_TRACE(other.what);
    EXPECT_NE(Hex(DerivePasswordKey(other.password, other.params)), reference);
  }
}

// Each cost is out of bounds on one side only: ops 0 is below libsodium's minimum, kKdfMaxOps + 1
// is 33, 1 << 40 does not fit 32 bits, 1024 bytes is below the 8192 minimum, and the last two
// exceed kKdfMaxMemory (2 GiB).
TEST(PasswordKeyTest, AStoredCostBeyondTheBoundsIsRefusedBeforeItRuns) {
  const struct {
    const char* what;
    uint64_t ops;
    uint64_t memory;
  } costs[] = {
      {"no pass", 0, 8192},
      {"passes for hours", kKdfMaxOps + 1, 8192},
      {"passes past 32 bits", uint64_t{1} << 40, 8192},
      {"too little memory", 1, 1024},
      {"all the memory", 1, kKdfMaxMemory + 1},
      {"memory past any machine", 1, uint64_t{1} << 62},
  };
  for (const auto& cost : costs) {
    SCOPED_TRACE(cost.what);
    // Only the cost is replaced, so the salt stays valid and the cost alone is what gets refused.
    TKdfParams params = Cheap(3);
    params.ops = cost.ops;
    params.memory = cost.memory;
    EXPECT_FALSE(KdfParamsUsable(params));
    // DerivePasswordKey checks KdfParamsUsable before it calls crypto_pwhash, which is why the 1
    // << 62 row throws at once instead of trying to allocate.
    EXPECT_THROW(DerivePasswordKey("x", params), TSalvorError);
  }
}

TEST(PasswordKeyTest, ANewDefinitionGetsAFreshSaltAndAtLeastTheModerateCost) {
  // A 0.01 s target: whether the moderate derivation runs faster or slower than that, NewKdfParams
  // keeps memory at the moderate limit and clamps ops to at least the moderate count.
  const TKdfParams measured = NewKdfParams(0.01);
  EXPECT_GE(measured.ops, KdfModerateOps());
  EXPECT_EQ(measured.memory, KdfModerateMemory());
  EXPECT_TRUE(KdfParamsUsable(measured));
  // With a cost set, NewKdfParams skips the timed derivation but still draws a salt, so a and b
  // share the cost and differ in salt; the override is cleared right after, so later calls measure
  // again.
  SetKdfCostForTests(std::make_pair(uint64_t{1}, uint64_t{8192}));
  const TKdfParams a = NewKdfParams();
  const TKdfParams b = NewKdfParams();
  SetKdfCostForTests(std::nullopt);
  EXPECT_EQ(a.ops, 1u);
  EXPECT_EQ(a.memory, 8192u);
  EXPECT_NE(a.salt, b.salt);
  EXPECT_NE(a.salt, measured.salt);
}

TEST(KeyWrapTest, AWrappedKeyOpensOnlyWithItsPasswordAndItsContext) {
  const TSecretBytes data_key = NewDataKey();
  const TSecretBytes password_key = DerivePasswordKey("segredo", Cheap(4));
  const std::string wrapped = WrapDataKey(data_key, password_key, "definição 1");
  // 72 bytes: the 24-byte nonce, the 32-byte key encrypted and the 16-byte tag.
  ASSERT_EQ(wrapped.size(), kWrappedKeyBytes);
  const std::optional<TSecretBytes> opened = UnwrapDataKey(wrapped, password_key, "definição 1");
  ASSERT_TRUE(opened.has_value());
  EXPECT_TRUE(opened->SameAs(data_key));
  // Wrapped twice, the same key gives other bytes (a fresh nonce), both opening.
  const std::string again = WrapDataKey(data_key, password_key, "definição 1");
  EXPECT_NE(again, wrapped);
  EXPECT_TRUE(UnwrapDataKey(again, password_key, "definição 1").has_value());

  // A password that differs only in the case of its first letter, then another context: either one
  // changes the key or the associated data, so the tag fails.
  EXPECT_FALSE(UnwrapDataKey(wrapped, DerivePasswordKey("Segredo", Cheap(4)), "definição 1"));
  EXPECT_FALSE(UnwrapDataKey(wrapped, password_key, "definição 2"));
  // One byte short, then one byte long: UnwrapDataKey refuses any length other than
  // kWrappedKeyBytes before it decrypts.
  EXPECT_FALSE(UnwrapDataKey(wrapped.substr(1), password_key, "definição 1"));
  EXPECT_FALSE(UnwrapDataKey(wrapped + "x", password_key, "definição 1"));
  // Every byte is flipped in turn, nonce and tag included, and none of the altered copies may
  // open.
  for (size_t i = 0; i < wrapped.size(); ++i) {
    std::string flipped = wrapped;
    flipped[i] = static_cast<char>(flipped[i] ^ 0x01);
    EXPECT_FALSE(UnwrapDataKey(flipped, password_key, "definição 1")) << "byte " << i;
  }
}

// Set n gets id bytes n and nonce-prefix bytes n + 100, so Binding(1) and Binding(2) differ in
// both; every binding shares the header digest bytes 7.
TChunkBinding Binding(uint8_t set) {
  TChunkBinding binding;
  binding.set_id.fill(set);
  binding.nonce_prefix.fill(static_cast<uint8_t>(set + 100));
  binding.header_digest.fill(7);
  return binding;
}

TEST(ChunkCipherTest, AChunkOpensOnlyAtItsPlaceInItsSetUnderItsHeader) {
  const TSecretBytes data_key = NewDataKey();
  const TChunkCipher cipher(data_key, Binding(1));
  const std::string plain = "catálogo e entradas " + std::string(1000, 'x');
  // Chunk 5, not the last; the sealed bytes are the plain length plus the 16-byte tag, and the
  // plain text's opening word must not appear in them.
  const std::string sealed = cipher.Seal(5, false, plain);
  ASSERT_EQ(sealed.size(), plain.size() + kChunkTagBytes);
  EXPECT_EQ(sealed.find("catálogo"), std::string::npos);
  EXPECT_EQ(cipher.Open(5, false, sealed), plain);
  // An empty last chunk seals to a bare tag and opens to an empty string, not to nothing.
  EXPECT_EQ(cipher.Open(0, true, cipher.Seal(0, true, "")), std::string());

  // Each of these two bindings changes one bit: the last digest byte and the first prefix byte.
  TChunkBinding other_header = Binding(1);
  other_header.header_digest[31] ^= 1;
  TChunkBinding other_prefix = Binding(1);
  other_prefix.nonce_prefix[0] ^= 1;
  // Each row tries the chunk sealed as index 5, not last, under Binding(1), with one thing
  // different; none may open it.
  const struct {
    const char* what;
    TChunkCipher cipher;
    uint64_t index;
    bool last;
  } others[] = {
      {"another place (reordered)", TChunkCipher(data_key, Binding(1)), 6, false},
      {"marked the last (the rest cut off)", TChunkCipher(data_key, Binding(1)), 5, true},
      {"another set of the definition", TChunkCipher(data_key, Binding(2)), 5, false},
      {"a changed clear header", TChunkCipher(data_key, other_header), 5, false},
      {"another nonce prefix", TChunkCipher(data_key, other_prefix), 5, false},
      {"another definition's key", TChunkCipher(NewDataKey(), Binding(1)), 5, false},
  };
  for (const auto& other : others) {
    SCOPED_TRACE(other.what);
    EXPECT_FALSE(other.cipher.Open(other.index, other.last, sealed));
  }
  // Every 97th byte gets its top bit flipped, sampling the ciphertext; each alteration must make
  // the tag fail.
  for (size_t i = 0; i < sealed.size(); i += 97) {
    std::string flipped = sealed;
    flipped[i] = static_cast<char>(flipped[i] ^ 0x80);
    EXPECT_FALSE(cipher.Open(5, false, flipped)) << "byte " << i;
  }
  // A chunk cut short by one byte, then one too short to hold even a tag (15 bytes), must be
  // refused.
  EXPECT_FALSE(cipher.Open(5, false, sealed.substr(0, sealed.size() - 1)));
  EXPECT_FALSE(cipher.Open(5, false, sealed.substr(0, kChunkTagBytes - 1)));
}

// The StreamChunks subkey comes out the same each time for one data key, and differs from the
// other uses' subkeys, from the data key itself and from another data key's subkey.
TEST(ChunkCipherTest, EachUseOfADataKeyHasAKeyOfItsOwn) {
  const TSecretBytes data_key = NewDataKey();
  const TSecretBytes chunks = DeriveSubkey(data_key, TSubkey::StreamChunks);
  EXPECT_TRUE(chunks.SameAs(DeriveSubkey(data_key, TSubkey::StreamChunks)));
  EXPECT_FALSE(chunks.SameAs(DeriveSubkey(data_key, TSubkey::ContentDigests)));
  EXPECT_FALSE(chunks.SameAs(DeriveSubkey(data_key, TSubkey::CheckEntries)));
  EXPECT_FALSE(chunks.SameAs(data_key));
  EXPECT_FALSE(chunks.SameAs(DeriveSubkey(NewDataKey(), TSubkey::StreamChunks)));
}

// Known answers computed apart from libsodium (crypto/vectors/chunk-vectors.py: BLAKE2b for the
// subkey, HChaCha20 written from its description, ChaCha20-Poly1305 from another library): the
// construction is the one docs/encryption.md describes, byte for byte.
TEST(ChunkCipherTest, TheConstructionGivesTheKnownAnswers) {
  TSecretBytes data_key(kDataKeyBytes);
  // Data key bytes 0, 1, ..., 31: fixed inputs, so the subkey and the sealed chunk below are fixed
  // too.
  for (size_t i = 0; i < data_key.Size(); ++i) data_key.Data()[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(Hex(DeriveSubkey(data_key, TSubkey::StreamChunks)),
            "5e405663ebb76176299d7224c2cf0ce0a57378a5c0da89ea0b9d459c17ddd1d9");
  TChunkBinding binding;
  binding.set_id.fill(0x11);
  binding.nonce_prefix.fill(0x22);
  binding.header_digest.fill(0x33);
  const std::string sealed = TChunkCipher(data_key, binding).Seal(5, true, "catálogo");
  // Copied into a TSecretBytes only so Hex can print it: the 25 bytes (9 of UTF-8 text and 16 of
  // tag) are compared as 50 hex digits.
  TSecretBytes bytes(sealed.size());
  std::copy(sealed.begin(), sealed.end(), bytes.Data());
  EXPECT_EQ(Hex(bytes), "da5fb3d5f7ab6c029ec974b89d7a7085fe25235648815cc5e6");
}

TEST(SecretBytesTest, KeyMemoryMovesAndComparesWithoutCopies) {
  TSecretBytes a = NewDataKey();
  const std::string bytes = Hex(a);
  // After the move the source is empty and its bytes live on in the target.
  TSecretBytes b(std::move(a));
  EXPECT_TRUE(a.Empty());
  EXPECT_EQ(Hex(b), bytes);
  TSecretBytes c(kDataKeyBytes);
  // A zeroed buffer of the same size differs from a random key; the move-assignment after it frees
  // c's own buffer and takes b's.
  EXPECT_FALSE(c.SameAs(b));
  c = std::move(b);
  EXPECT_EQ(Hex(c), bytes);
  // Sizes 32 and 16: SameAs answers false without comparing any bytes.
  EXPECT_FALSE(c.SameAs(TSecretBytes(16)));
}

}  // namespace
}  // namespace salvor
