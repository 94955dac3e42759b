// An archive stream read in place from its hard-disk volumes, against the one-file reader over
// the same bytes joined.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>

#include "archive/SetVolumes.h"
#include "archive/TArchiveReader.h"
#include "platform/Errors.h"
#include "tests/support/TestSupport.h"

namespace salvor::test {
namespace {

std::string RandomBytes(size_t length, uint32_t seed) {
  std::mt19937 gen(seed);
  std::string bytes(length, '\0');
  for (auto& b : bytes) b = static_cast<char>(gen() & 0xFF);
  return bytes;
}

// Cuts bytes into volumes of capacity bytes beside dir/SET.ZPV, as the writer cuts them (no
// empty last volume, one empty volume for an empty stream). Returns their files, volume 1 first.
std::vector<std::string> Cut(const TTempDir& dir, const std::string& bytes, size_t capacity) {
  const size_t count = std::max<size_t>(1, (bytes.size() + capacity - 1) / capacity);
  const std::vector<std::string> names =
      SetVolumeFiles(dir / "SET.ZPV", static_cast<int32_t>(count));
  for (size_t k = 0; k < count; ++k) WriteFile(names[k], bytes.substr(k * capacity, capacity));
  return names;
}

std::string Digest(const std::string& bytes) {
  return std::to_string(bytes.size()) + ":" + std::to_string(std::hash<std::string>()(bytes));
}

// The code and the file of the error an action throws; "none" when it throws none.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const TFileError& error) {
    return std::to_string(error.Code()) + " " + error.FileName();
  }
  return "none";
}

// Each operation of the reader, taking a count or a position where it has one, giving what it
// read as a text.
using TOperation = std::function<std::string(TArchiveReader&, int64_t)>;
std::string Bytes(TArchiveReader& r, int64_t n) {
  std::string bytes(static_cast<size_t>(n), '\0');
  r.Read(bytes.data(), n);
  return Digest(bytes);
}
std::string Some(TArchiveReader& r, int64_t n) {
  std::string bytes(static_cast<size_t>(n), '\0');
  bytes.resize(static_cast<size_t>(r.ReadSome(bytes.data(), static_cast<int32_t>(n))));
  return Digest(bytes);
}
std::string Double(TArchiveReader& r, int64_t) {
  const double d = r.ReadDouble();
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return std::to_string(bits);
}
const std::map<std::string, TOperation> kValues = {
    {"Byte", [](TArchiveReader& r, int64_t) { return std::to_string(r.ReadByte()); }},
    {"Int32", [](TArchiveReader& r, int64_t) { return std::to_string(r.ReadInt32()); }},
    {"Int64", [](TArchiveReader& r, int64_t) { return std::to_string(r.ReadInt64()); }},
    {"UInt16", [](TArchiveReader& r, int64_t) { return std::to_string(r.ReadUInt16()); }},
    {"Double", Double},
    {"Short", [](TArchiveReader& r, int64_t) { return r.ReadShortString(); }},
    {"Text102", [](TArchiveReader& r, int64_t) { return r.ReadTextField(102); }},
    {"Text103", [](TArchiveReader& r, int64_t) { return r.ReadTextField(103); }},
};
// Those that take a count or a position (below 0 only for Skip, Seek and Require).
const std::map<std::string, TOperation> kCounted = {
    {"Read", Bytes},
    {"ReadSome", Some},
    {"Skip", [](TArchiveReader& r, int64_t n) { return r.Skip(n), std::string(); }},
    {"Seek", [](TArchiveReader& r, int64_t n) { return r.Seek(n), std::string(); }},
    {"Require", [](TArchiveReader& r, int64_t n) { return r.Require(n), std::string(); }},
};

// What an operation gave and where it left the reader; an error names "the stream" when it names
// the reader's own Name().
std::string Apply(TArchiveReader& reader, const std::string& name, int64_t n = 0) {
  const TOperation& op = kValues.count(name) ? kValues.at(name) : kCounted.at(name);
  std::string out;
  try {
    out = op(reader, n);
  } catch (const TFileError& error) {
    out = "error " + std::to_string(error.Code()) + " " +
          (error.FileName() == reader.Name() ? "the stream" : error.FileName());
  }
  return out + " @" + std::to_string(reader.Position()) + " remaining " +
         std::to_string(reader.Remaining());
}

struct TCut {
  size_t capacity;
  size_t length;
};
// Volumes of one byte, of a few, of a page, of the reader's buffer and one more, and one volume
// holding it all; streams that end inside a volume and at a volume's end.
const TCut kCuts[] = {
    {1, 900},        {7, 5000},       {7, 7 * 300},      {4096, 4096 * 3}, {4096, 300001},
    {65536, 300000}, {65537, 200000}, {1 << 20, 300000}, {64, 0},
};

std::string Context(const TCut& cut) {
  return "capacity " + std::to_string(cut.capacity) + ", " + std::to_string(cut.length) + " bytes";
}

TEST(VolumeStreamReaderTest, GivesEveryByteOfTheStreamInOrderWhateverTheCut) {
  // Chunks smaller and larger than the reader's buffer, so that both the buffered reads and the
  // reads straight into the caller's memory cross volumes.
  const int32_t chunks[] = {1, 3, 70000, 13, 65536, 200000, 4095};
  for (const TCut& cut : kCuts) {
    TTempDir dir;
    const std::string bytes = RandomBytes(cut.length, static_cast<uint32_t>(cut.capacity));
    const std::vector<std::string> volumes = Cut(dir, bytes, cut.capacity);
    TArchiveReader reader(volumes);
    ASSERT_EQ(reader.Size(), static_cast<int64_t>(bytes.size())) << Context(cut);
    EXPECT_EQ(reader.Name(), volumes.front()) << Context(cut);
    std::string got;
    for (size_t i = 0; got.size() < bytes.size(); ++i) {
      std::string piece(static_cast<size_t>(chunks[i % std::size(chunks)]), '\0');
      if (i % 2 == 0) {
        piece.resize(
            static_cast<size_t>(reader.ReadSome(piece.data(), static_cast<int32_t>(piece.size()))));
        ASSERT_FALSE(piece.empty()) << Context(cut) << " at " << got.size();
      } else {
        piece.resize(std::min<size_t>(piece.size(), bytes.size() - got.size()));
        reader.Read(piece.data(), static_cast<int64_t>(piece.size()));
      }
      got += piece;
      ASSERT_EQ(reader.Position(), static_cast<int64_t>(got.size())) << Context(cut);
    }
    EXPECT_TRUE(got == bytes) << Context(cut);
    char extra;
    EXPECT_EQ(reader.ReadSome(&extra, 1), 0) << Context(cut);
  }
}

TEST(VolumeStreamReaderTest, AnswersEveryOperationAsTheOneFileReaderOverTheJoinedBytes) {
  std::vector<std::string> names;
  for (const auto& [name, op] : kValues) names.push_back(name);
  for (const auto& [name, op] : kCounted) names.push_back(name);
  for (const TCut& cut : kCuts) {
    TTempDir dir;
    const std::string bytes = RandomBytes(cut.length, static_cast<uint32_t>(cut.length));
    WriteFile(dir / "joined", bytes);
    TArchiveReader joined(dir / "joined");
    TArchiveReader volumes(Cut(dir, bytes, cut.capacity));
    std::mt19937 gen(static_cast<uint32_t>(cut.capacity));
    for (int i = 0; i < 800; ++i) {
      const std::string& name = i % 2 == 0 ? "Seek" : names[gen() % names.size()];
      // Positions and counts around the whole stream, mostly small counts, some large ones.
      int64_t n = static_cast<int64_t>(gen() % (bytes.size() + 3));
      if (name != "Seek" && name != "Require") n = gen() % 8 == 0 ? gen() % 150000 : gen() % 40;
      if (name == "Skip" || name == "Require") n -= 1;
      ASSERT_EQ(Apply(volumes, name, n), Apply(joined, name, n))
          << Context(cut) << ", operation " << i << ": " << name << " " << n;
    }
  }
}

TEST(VolumeStreamReaderTest, ReadsValuesThatStraddleAVolumeBoundaryAsTheJoinedStreamHoldsThem) {
  const TCut cuts[] = {{1, 300}, {7, 700}, {4096, 4096 * 4 + 100}, {65537, 200000}};
  for (const TCut& cut : cuts) {
    TTempDir dir;
    const std::string bytes = RandomBytes(cut.length, 7);
    WriteFile(dir / "joined", bytes);
    TArchiveReader joined(dir / "joined");
    TArchiveReader volumes(Cut(dir, bytes, cut.capacity));
    for (size_t boundary = cut.capacity; boundary < cut.length; boundary += cut.capacity) {
      for (int64_t at = std::max<int64_t>(0, static_cast<int64_t>(boundary) - 8);
           at <= static_cast<int64_t>(boundary) + 1; ++at) {
        for (const auto& [name, op] : kValues) {
          volumes.Seek(at);
          joined.Seek(at);
          ASSERT_EQ(Apply(volumes, name), Apply(joined, name))
              << Context(cut) << " " << name << " at " << at;
        }
      }
    }
  }
}

TEST(VolumeStreamReaderTest, ReadsPastTheEndThrowNamingTheFirstVolumeAndConsumeNothing) {
  struct TCase {
    int64_t from_end;  // where the reader stands: Size() minus this
    std::string op;
    int64_t n;
  };
  const TCase cases[] = {
      {0, "Seek", 1001},   {0, "Seek", -1},  {3, "Int32", 0},  {7, "Int64", 0},
      {1, "UInt16", 0},    {5, "Double", 0}, {10, "Read", 11}, {10, "Skip", 11},
      {10, "Require", 11}, {0, "Byte", 0},   {4, "Short", 0},  {4, "Text102", 0},
      {4, "Text103", 0},
  };
  TTempDir dir;
  std::string bytes = RandomBytes(1000, 3);
  bytes.replace(bytes.size() - 4, 2, "\xff\xff");  // a text length that passes the end
  const std::vector<std::string> files = Cut(dir, bytes, 7);
  TArchiveReader reader(files);
  EXPECT_EQ(reader.Name(), files.front());
  for (const TCase& c : cases) {
    reader.Seek(reader.Size() - c.from_end);
    EXPECT_EQ(Apply(reader, c.op, c.n), "error 100 the stream @" +
                                            std::to_string(reader.Size() - c.from_end) +
                                            " remaining " + std::to_string(c.from_end))
        << c.op << " at the end - " << c.from_end;
  }
}

TEST(VolumeStreamReaderTest, RefusesAVolumeOfAnotherLengthThanTheCutNamingIt) {
  // Volumes of a 450-byte stream cut at 100 bytes, one changed at its end.
  struct TCase {
    size_t volume;      // 1-based
    int64_t change;     // bytes added, or below 0 cut off
    std::string named;  // the volume the error names; empty: accepted
  };
  const TCase cases[] = {
      {2, -1, "SET.002"}, {3, 1, "SET.003"}, {4, -100, "SET.004"},
      {1, -1, "SET.ZPV"},  // volumes 2 to 4 agree on the capacity: volume 1 is the short one
      {5, -49, ""},        // the last holds the rest, whatever it is
  };
  for (const TCase& c : cases) {
    TTempDir dir;
    const std::vector<std::string> files = Cut(dir, RandomBytes(450, 9), 100);
    const std::string& damaged = files[c.volume - 1];
    const std::string content = ReadFile(damaged);
    WriteFile(damaged, c.change < 0 ? content.substr(0, content.size() + c.change)
                                    : content + std::string(static_cast<size_t>(c.change), 'x'));
    int64_t size = -1;
    EXPECT_EQ(ErrorOf([&] { size = TArchiveReader(files).Size(); }),
              c.named.empty() ? "none" : "100 " + dir / c.named)
        << "volume " << c.volume << " " << c.change;
    if (c.named.empty()) {
      EXPECT_EQ(size, 450 + c.change);
    }
  }
}

TEST(VolumeStreamReaderTest, AVolumeThatCannotBeOpenedFailsAsTheOneFileReaderFailsOnIt) {
  struct TCase {
    size_t volume;
    bool directory;  // replaced by a directory; else removed
  };
  const TCase cases[] = {{2, false}, {4, false}, {1, false}, {3, true}};
  for (const TCase& c : cases) {
    TTempDir dir;
    const std::vector<std::string> files = Cut(dir, RandomBytes(400, 1), 100);
    const std::string& gone = files[c.volume - 1];
    std::filesystem::remove(gone);
    if (c.directory) std::filesystem::create_directory(gone);
    const std::string alone = ErrorOf([&] { TArchiveReader reader(gone); });
    ASSERT_NE(alone, "none");
    EXPECT_EQ(ErrorOf([&] { TArchiveReader reader(files); }), alone) << "volume " << c.volume;
  }
}

// A 4-volume set of 70000-byte volumes, read to the end once; then one volume changes. The
// reader's buffer is first filled with the 65536 bytes before that volume, so that the failing
// read has already taken bytes from the buffer when it reaches the volume.
TEST(VolumeStreamReaderTest, AVolumeChangedAfterItWasMeasuredIsNamedWhenReadAndNothingIsConsumed) {
  struct TCase {
    size_t volume;
    int64_t change;
  };
  // Volume 4 is still open when it is read again (it was read last, as were the bytes before it);
  // the others are opened again.
  const TCase cases[] = {{2, -1}, {2, 5}, {3, -10}, {4, -10}, {1, -70000}};
  for (const TCase& c : cases) {
    TTempDir dir;
    const std::string bytes = RandomBytes(260000, 4);
    const std::vector<std::string> files = Cut(dir, bytes, 70000);
    TArchiveReader reader(files);
    std::string all(bytes.size(), '\0');
    reader.Read(all.data(), reader.Size());
    const int64_t at = static_cast<int64_t>(c.volume - 1) * 70000;
    const std::string& changed = files[c.volume - 1];
    // In place, so that an open descriptor sees the change too.
    const auto length = static_cast<int64_t>(std::filesystem::file_size(changed));
    ASSERT_EQ(::truncate(changed.c_str(), static_cast<off_t>(length + c.change)), 0);
    const int64_t start = std::max<int64_t>(at - 10, 0);
    for (const bool some : {false, true}) {
      if (at >= 65536) {
        reader.Seek(at - 65536);  // fills the buffer up to the changed volume
        reader.ReadByte();
      }
      reader.Seek(start);
      const std::string context = "volume " + std::to_string(c.volume) + " " +
                                  std::to_string(c.change) + (some ? ", ReadSome" : ", Read");
      try {
        std::string piece(20, '\0');
        if (some) {
          reader.ReadSome(piece.data(), 20);
        } else {
          reader.Read(piece.data(), 20);
        }
        ADD_FAILURE() << context << ": read";
      } catch (const TFileError& error) {
        EXPECT_EQ(error.Code(), kErrReadBeyondEnd) << context;
        EXPECT_EQ(error.FileName(), changed) << context;
      }
      EXPECT_EQ(reader.Position(), start) << context;
    }
    // The bytes before the volume and the volumes left as they were still read.
    if (at >= 65536) {
      std::string before(65536, '\0');
      reader.Seek(at - 65536);
      reader.Read(before.data(), 65536);
      EXPECT_TRUE(before == bytes.substr(static_cast<size_t>(at - 65536), 65536))
          << "volume " << c.volume;
    }
    const int64_t other = c.volume == 4 ? 0 : 3 * 70000;
    reader.Seek(other);
    std::string piece(50, '\0');
    reader.Read(piece.data(), 50);
    EXPECT_TRUE(piece == bytes.substr(static_cast<size_t>(other), 50)) << "volume " << c.volume;
  }
}

size_t OpenDescriptors() {
  return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                       std::filesystem::directory_iterator());
}

TEST(VolumeStreamReaderTest, KeepsAtMostTwoVolumesOpenWhateverTheirNumber) {
  TTempDir dir;
  const std::string bytes = RandomBytes(120 * 1000, 2);
  const std::vector<std::string> files = Cut(dir, bytes, 1000);
  const size_t before = OpenDescriptors();
  TArchiveReader reader(files);
  EXPECT_LE(OpenDescriptors(), before + 2);
  std::mt19937 gen(8);
  for (int i = 0; i < 300; ++i) {
    reader.Seek(static_cast<int64_t>(gen() % (bytes.size() - 8)));
    const int64_t at = reader.Position();
    const int64_t value = reader.ReadInt64();
    int64_t expected;
    std::memcpy(&expected, bytes.data() + at, sizeof expected);
    ASSERT_EQ(value, expected) << "at " << at;
  }
  EXPECT_LE(OpenDescriptors(), before + 2);
}

TEST(SetVolumesTest, NamesTheVolumesBesideTheFirstInOrder) {
  struct TCase {
    int32_t count;
    std::vector<std::string> names;
  };
  const TCase cases[] = {
      {0, {"/d/SEMANA.ZPV"}},
      {1, {"/d/SEMANA.ZPV"}},
      {3, {"/d/SEMANA.ZPV", "/d/SEMANA.002", "/d/SEMANA.003"}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(SetVolumeFiles("/d/SEMANA.ZPV", c.count), c.names) << c.count;
  }
  const std::vector<std::string> many = SetVolumeFiles("/d/SEMANA.ZPV", 999);
  ASSERT_EQ(many.size(), 999u);
  EXPECT_EQ(many[11], "/d/SEMANA.012");
  EXPECT_EQ(many.back(), "/d/SEMANA.999");
}

}  // namespace
}  // namespace salvor::test
