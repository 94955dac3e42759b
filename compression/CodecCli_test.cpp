// salvor-cli codec: whole files through the codec, exit codes, and outputs that are complete or
// absent.
#include <gtest/gtest.h>

#include "tests/support/LzssTestStreams.h"
#include "tests/support/TestSupport.h"

namespace salvor::lzss::test {
namespace {

using salvor::test::Exists;
using salvor::test::ListDir;
using salvor::test::ReadFile;
using salvor::test::RunCli;
using salvor::test::TTempDir;
using salvor::test::WriteFile;

TEST(CodecCli, CompressThenExpandGivesTheFileBack) {
  TTempDir dir;
  // Word text followed by random bytes gives a file that shrinks overall.
  const std::string data = WordText(100000, 31) + RandomBytes(40000, 32);
  WriteFile(dir / "in.bin", data);
  const auto packed = RunCli({"codec", "compress", dir / "in.bin", dir / "packed.lzs"});
  ASSERT_EQ(0, packed.exit_code) << packed.err;
  // The packed file must come out smaller than the input.
  EXPECT_LT(ReadFile(dir / "packed.lzs").size(), data.size());
  const auto unpacked = RunCli({"codec", "expand", dir / "packed.lzs", dir / "out.bin"});
  ASSERT_EQ(0, unpacked.exit_code) << unpacked.err;
  EXPECT_TRUE(data == ReadFile(dir / "out.bin"));
  // The listing proves no temporary or partial files were left behind.
  EXPECT_EQ((std::vector<std::string>{"in.bin", "out.bin", "packed.lzs"}), ListDir(dir.Path()));
}

TEST(CodecCli, KnownStreamOfTenLetters) {
  TTempDir dir;
  WriteFile(dir / "a.txt", "aaaaaaaaaa");
  ASSERT_EQ(0, RunCli({"codec", "compress", dir / "a.txt", dir / "a.lzs"}).exit_code);
  // This is the same stream the codec test expects for the same ten letters.
  EXPECT_EQ("\x01\x61\xEE\xF6", ReadFile(dir / "a.lzs"));
}

TEST(CodecCli, EmptyFileGivesEmptyStream) {
  TTempDir dir;
  WriteFile(dir / "empty", "");
  ASSERT_EQ(0, RunCli({"codec", "compress", dir / "empty", dir / "out"}).exit_code);
  // An empty input still creates an output file, and that file is empty.
  EXPECT_TRUE(Exists(dir / "out"));
  EXPECT_EQ("", ReadFile(dir / "out"));
}

TEST(CodecCli, WrongUsageExitsWithTwo) {
  // The cases are: no subcommand, an unknown subcommand, and a missing output path. Each exits 2.
  EXPECT_EQ(2, RunCli({"codec"}).exit_code);
  EXPECT_EQ(2, RunCli({"codec", "squeeze", "a", "b"}).exit_code);
  EXPECT_EQ(2, RunCli({"codec", "compress", "a"}).exit_code);
}

TEST(CodecCli, MissingInputFailsAndKeepsTheOldOutput) {
  TTempDir dir;
  WriteFile(dir / "out", "previous");
  const auto run = RunCli({"codec", "expand", dir / "missing", dir / "out"});
  EXPECT_EQ(1, run.exit_code);
  // The error text on standard error contains "File not found".
  EXPECT_NE(std::string::npos, run.err.find("File not found")) << run.err;
  // The existing output keeps its content, and no extra file appears beside it.
  EXPECT_EQ("previous", ReadFile(dir / "out"));
  EXPECT_EQ((std::vector<std::string>{"out"}), ListDir(dir.Path()));
}

TEST(CodecCli, UnwritableDestinationFailsNamingIt) {
  TTempDir dir;
  WriteFile(dir / "in", "abc");
  const auto run = RunCli({"codec", "compress", dir / "in", dir / "no/such/dir/out"});
  EXPECT_EQ(1, run.exit_code);
  // The error names the destination path that could not be written.
  EXPECT_NE(std::string::npos, run.err.find("no/such/dir/out")) << run.err;
}

}  // namespace
}  // namespace salvor::lzss::test
