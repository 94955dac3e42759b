// End to end: salvor-cli show over a definition file and a directory tree.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

using Json = nlohmann::json;

// Each test gets a fresh temporary directory holding a data tree: big.bin of 1,234,567 bytes, a
// 3-byte file with a UTF-8 name, a skip.tmp that the *.tmp mask excludes, and sub/s.txt of 2 bytes
// that the second definition claims.
class ShowCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteFile(dir_ / "data/big.bin", std::string(1234567, 'b'));
    test::WriteFile(dir_ / "data/n\xc3\xa3o.txt", "abc");  // não.txt
    test::WriteFile(dir_ / "data/skip.tmp", "t");
    test::WriteFile(dir_ / "data/sub/s.txt", "12");
  }
  // A definition in Windows-1252 with CR LF line ends.
  std::string Definition(const std::string& extra_info, const std::string& sections) {
    // The Info keys are written as raw bytes so the reader's own conversion is exercised.
    // extra_info lands after VolSizes and sections after that, so a test can add keys or leave the
    // section list out entirely.
    const std::string bytes =
        "[Info]\r\nTitle=C\xf3pia di\xe1ria\r\nAuthor=Jo\xe3o\r\n"
        "Date=45658,5\r\nNotes=notas\r\nLabel=DIARIA\r\n"
        "Destination=/srv/c\xf3pias\r\nOptions=18\r\nVolSizes=2880\r\n" +
        extra_info + sections;
    const std::string path = dir_ / "def.zdf";
    test::WriteFile(path, bytes);
    return path;
  }
  std::string TwoSections() {
    // The first definition takes data recursively with *.tmp excluded. The second, Path=*1*sub,
    // resolves against the first definition's path, which gives data/sub with only *.txt and no
    // recursion.
    return "Sections=2\r\n[Section1]\r\nPath=" + dir_.Path() +
           "/data\r\nInclude=*.*\r\nExclude=*.tmp\r\nRecurse=-1\r\n"
           "[Section2]\r\nPath=*1*sub\r\nInclude=*.txt\r\nExclude=\r\nRecurse=0\r\n";
  }
  test::TTempDir dir_;
};

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(ShowCliTest, PrintsTheDefinitionAndItsSections) {
  const std::string def = Definition("LastDate=45660,75\r\n", TwoSections());
  const test::TRunResult r = test::RunCli({"show", def});
  ASSERT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ("", r.err);
  EXPECT_TRUE(Contains(r.out, "Título: Cópia diária\n")) << r.out;
  EXPECT_TRUE(Contains(r.out, "Autor: João\n")) << r.out;
  EXPECT_TRUE(Contains(r.out, "Data: 01/01/2025 12:00\n")) << r.out;
  EXPECT_TRUE(Contains(r.out, "Notas: notas\n")) << r.out;
  EXPECT_TRUE(Contains(r.out, "Etiqueta: DIARIA\n")) << r.out;
  EXPECT_TRUE(Contains(r.out, "Destino: /srv/cópias\n")) << r.out;
  EXPECT_TRUE(Contains(r.out, "Opções: 18\n")) << r.out;
  // VolSizes=2880 is expected with a comma thousands separator, the same grouping the byte counts
  // below use.
  EXPECT_TRUE(Contains(r.out, "Tamanho dos volumes: 2,880 KB\n")) << r.out;
  EXPECT_TRUE(Contains(r.out, "Última execução: 03/01/2025 18:00\n")) << r.out;
  // The walk made data/sub derived; the second definition took it over.
  EXPECT_TRUE(Contains(r.out, "definida  " + dir_.Path() +
                                  "/data  incluir: *.*  excluir: *.tmp  ficheiros: 2  bytes: "
                                  "1,234,570\n"))
      << r.out;
  EXPECT_TRUE(Contains(r.out, "definida  " + dir_.Path() +
                                  "/data/sub  incluir: *.txt  excluir:   ficheiros: 1  bytes: 2\n"))
      << r.out;
  // The first section holds 1,234,567 + 3 = 1,234,570 bytes (skip.tmp excluded, s.txt left to the
  // second). Adding s.txt's 2 bytes gives 1,234,572 over 3 files.
  EXPECT_TRUE(Contains(r.out, "Total: 3 ficheiros, 1,234,572 bytes\n")) << r.out;
}

// With Sections=0 and no LastDate key, the last run shows as never and the totals print as zero
// rather than being left out.
TEST_F(ShowCliTest, LastBackupNeverMade) {
  const test::TRunResult r = test::RunCli({"show", Definition("", "Sections=0\r\n")});
  ASSERT_EQ(0, r.exit_code) << r.err;
  EXPECT_TRUE(Contains(r.out, "Última execução: nunca...\n")) << r.out;
  EXPECT_TRUE(Contains(r.out, "Total: 0 ficheiros, 0 bytes\n")) << r.out;
}

TEST_F(ShowCliTest, JsonHoldsEveryField) {
  const std::string def =
      Definition("LastDate=45660,75\r\nKeepLast=3\r\nKeepWeekly=-2\r\n", TwoSections());
  const test::TRunResult r = test::RunCli({"show", "--json", def});
  ASSERT_EQ(0, r.exit_code) << r.err;
  const Json j = Json::parse(r.out);
  std::set<std::string> keys;
  for (const auto& item : j.items()) keys.insert(item.key());
  // The key set is compared whole, so any JSON field that is added or dropped must be mirrored
  // here.
  EXPECT_EQ((std::set<std::string>{"file", "title", "author", "date", "notes", "label",
                                   "destination", "options", "volsizes", "keep", "format",
                                   "compression", "recovery", "full_every", "last_date",
                                   "modified", "definitions", "sections", "total_files",
                                   "total_size"}),
            keys);
  // KeepLast=3 passes through and the absent daily and monthly keys come out 0. The negative
  // KeepWeekly=-2 is also expected as 0.
  EXPECT_EQ((Json{{"last", 3}, {"daily", 0}, {"weekly", 0}, {"monthly", 0}}), j["keep"]);
  EXPECT_EQ(def, j["file"]);
  EXPECT_EQ("Cópia diária", j["title"]);
  EXPECT_EQ("João", j["author"]);
  // The decimal comma in Date=45658,5 and LastDate=45660,75 is read as a fraction, so the JSON
  // holds plain doubles.
  EXPECT_DOUBLE_EQ(45658.5, j["date"].get<double>());
  EXPECT_EQ("notas", j["notes"]);
  EXPECT_EQ("DIARIA", j["label"]);
  EXPECT_EQ("/srv/cópias", j["destination"]);
  EXPECT_EQ(18, j["options"]);
  EXPECT_EQ(2880, j["volsizes"]);
  EXPECT_DOUBLE_EQ(45660.75, j["last_date"].get<double>());
  // This definition, with sections and a LastDate, reports modified. JsonOfADefinitionNeverRun
  // expects false when it has neither.
  EXPECT_TRUE(j["modified"].get<bool>());
  ASSERT_EQ(2u, j["definitions"].size());
  EXPECT_EQ(dir_.Path() + "/data", j["definitions"][0]["path"]);
  EXPECT_EQ("*.*", j["definitions"][0]["include"]);
  EXPECT_EQ("*.tmp", j["definitions"][0]["exclude"]);
  // recurse is reported as the number written in the file, -1 here and 0 in the second definition.
  EXPECT_EQ(-1, j["definitions"][0]["recurse"]);
  // Without a Format key the JSON gives "auto". hidden and skip_dirs default to 0 and empty.
  EXPECT_EQ("auto", j["format"]);
  EXPECT_EQ(0, j["definitions"][0]["hidden"]);
  EXPECT_EQ("", j["definitions"][0]["skip_dirs"]);
  EXPECT_EQ("*1*sub", j["definitions"][1]["path"]);
  EXPECT_EQ(0, j["definitions"][1]["recurse"]);

  // sections lists the built directories rather than the definitions: here data and data/sub.
  ASSERT_EQ(2u, j["sections"].size());
  const Json& s0 = j["sections"][0];
  EXPECT_EQ(0, s0["kind"]);
  // A plain path has parent_index -1. The second section's 0 points at the first definition, which
  // its *1* reference named.
  EXPECT_EQ(-1, s0["parent_index"]);
  EXPECT_EQ(dir_.Path() + "/data", s0["path"]);
  EXPECT_EQ("*.*", s0["include"]);
  EXPECT_EQ("*.tmp", s0["exclude"]);
  EXPECT_EQ(2, s0["file_count"]);
  EXPECT_EQ(1234570, s0["total_size"]);
  ASSERT_EQ(2u, s0["files"].size());
  // Files come in name order, big.bin before the 3-byte file. Only bit 32 of attr is checked, and
  // time only for being non-zero.
  EXPECT_EQ("big.bin", s0["files"][0]["name"]);
  EXPECT_EQ(1234567, s0["files"][0]["size"]);
  EXPECT_EQ(1, s0["files"][0]["compressed"]);
  EXPECT_EQ(32, s0["files"][0]["attr"].get<int>() & 32);
  EXPECT_NE(0, s0["files"][0]["time"]);
  EXPECT_EQ("não.txt", s0["files"][1]["name"]);
  const Json& s1 = j["sections"][1];
  EXPECT_EQ(0, s1["kind"]);
  EXPECT_EQ(0, s1["parent_index"]);
  EXPECT_EQ(dir_.Path() + "/data/sub", s1["path"]);
  EXPECT_EQ(1, s1["file_count"]);
  EXPECT_EQ(3, j["total_files"]);
  EXPECT_EQ(1234572, j["total_size"]);
}

TEST_F(ShowCliTest, JsonOfADefinitionNeverRun) {
  // The file path may come before --json. With no Sections key at all, both lists are empty and
  // last_date is 0.
  const test::TRunResult r = test::RunCli({"show", Definition("", ""), "--json"});
  ASSERT_EQ(0, r.exit_code) << r.err;
  const Json j = Json::parse(r.out);
  EXPECT_EQ(0, j["last_date"]);
  EXPECT_FALSE(j["modified"].get<bool>());
  EXPECT_TRUE(j["sections"].empty());
  EXPECT_TRUE(j["definitions"].empty());
}

// Two definitions with the same path keep only one. The run still exits 0, the duplicate is named
// on standard error only, and one section is counted.
TEST_F(ShowCliTest, RepeatedSectionGoesToStandardError) {
  const std::string sections = "Sections=2\r\n[Section1]\r\nPath=" + dir_.Path() +
                               "/data\r\n[Section2]\r\nPath=" + dir_.Path() + "/data\r\n";
  const test::TRunResult r = test::RunCli({"show", Definition("", sections)});
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("Secção repetida : " + dir_.Path() + "/data\n", r.err);
  EXPECT_TRUE(Contains(r.out, "Secções: 1\n")) << r.out;
}

// A definition that names itself through *1* cannot resolve. The run exits 1 and prints nothing on
// standard output, even with --json.
TEST_F(ShowCliTest, ReferenceCycleIsAnError) {
  const std::string sections = "Sections=1\r\n[Section1]\r\nPath=*1*x\r\n";
  const test::TRunResult r = test::RunCli({"show", Definition("", sections), "--json"});
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ("Deadlock recursivo em GetFullPath... verifique definicoes...\n", r.err);
  EXPECT_EQ("", r.out);
}

TEST_F(ShowCliTest, BadReferenceIsAnError) {
  // The reference *5* is one-based, so the index in the message is 4, which is out of range with
  // only one definition.
  const std::string sections = "Sections=1\r\n[Section1]\r\nPath=*5*x\r\n";
  const test::TRunResult r = test::RunCli({"show", Definition("", sections)});
  EXPECT_EQ(1, r.exit_code);
  EXPECT_TRUE(Contains(r.err, "List index out of bounds (4)")) << r.err;
}

// Usage mistakes (no file, two files, an unknown option) exit 2. A missing file, or a directory
// given as the file, exits 1. "--" ends the options. Every non-zero code must come with a message.
TEST_F(ShowCliTest, ExitCodes) {
  const std::string def = Definition("", "");
  const std::string missing = dir_ / "absent.zdf";
  const struct {
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {{"show"}, 2},           {{"show", "--json"}, 2},
      {{"show", def, def}, 2}, {{"show", def, "--bogus"}, 2},
      {{"show", missing}, 1},  {{"show", dir_.Path()}, 1},
      {{"show", def}, 0},      {{"show", "--", def}, 0},
  };
  for (const auto& c : cases) {
    const test::TRunResult r = test::RunCli(c.args);
    EXPECT_EQ(c.code, r.exit_code) << c.args.back() << "\n" << r.err;
    if (c.code != 0) {
      EXPECT_FALSE(r.err.empty());
    }
  }
}

// The message must carry the full path so the user can tell which file was meant.
TEST_F(ShowCliTest, MissingFileNamesTheFile) {
  const std::string missing = dir_ / "absent.zdf";
  const test::TRunResult r = test::RunCli({"show", missing});
  EXPECT_EQ(1, r.exit_code);
  EXPECT_TRUE(Contains(r.err, "File not found")) << r.err;
  EXPECT_TRUE(Contains(r.err, missing)) << r.err;
  EXPECT_EQ("", r.out);
}

// A Date that is not a number aborts the whole show with exit 1.
TEST_F(ShowCliTest, DateThatIsNotANumberIsAnError) {
  test::WriteFile(dir_ / "bad.zdf", "[Info]\r\nDate=soon\r\n");
  const test::TRunResult r = test::RunCli({"show", dir_ / "bad.zdf"});
  EXPECT_EQ(1, r.exit_code);
  EXPECT_TRUE(Contains(r.err, "'soon' is not a valid floating point value")) << r.err;
}

TEST_F(ShowCliTest, JsonReportsFormatHiddenAndSkipDirs) {
  const std::string def = Definition("Format=full\r\n",
                                     "Sections=1\r\n[Section1]\r\nPath=" + dir_.Path() +
                                         "/data\r\nInclude=*.*\r\nRecurse=-1\r\nHidden=1\r\n"
                                         "SkipDirs=sub;.cache\r\n");
  const test::TRunResult r = test::RunCli({"show", "--json", def});
  ASSERT_EQ(0, r.exit_code) << r.err;
  const Json j = Json::parse(r.out);
  EXPECT_EQ("full", j["format"]);
  EXPECT_EQ(1, j["definitions"][0]["hidden"]);
  EXPECT_EQ("sub;.cache", j["definitions"][0]["skip_dirs"]);
  // SkipDirs=sub;.cache keeps the recursive walk out of sub, so no second section is built even
  // though Recurse=-1.
  EXPECT_EQ(1u, j["sections"].size());  // sub is never entered
}

// The text names the format as the editor does ("Compatível" without the key) and the
// compression of a full-format definition only (the compatible format does not use it); the JSON
// gives the keys' values for every definition.
TEST_F(ShowCliTest, CompressionInTextAndJson) {
  struct TCase {
    std::string keys;
    std::string line;  // "": no compression line
    std::string json;
    std::string format;  // the text's name of the format
  } cases[] = {
      {"", "", "normal", "Compatível"},
      {"Compression=small\r\n", "", "small", "Compatível"},
      {"Format=auto\r\n", "", "normal", "Compatível"},
      {"Format=full\r\n", "Compressão: normal (zstd 3)\n", "normal", "Completo"},
      {"Format=full\r\nCompression=fast\r\n", "Compressão: rápida (zstd 1)\n", "fast", "Completo"},
      {"Format=full\r\nCompression=normal\r\n", "Compressão: normal (zstd 3)\n", "normal",
       "Completo"},
      {"Format=FULL\r\nCompression=SMALL\r\n", "Compressão: máxima (zstd 19)\n", "small",
       "Completo"},
      {"Format=full\r\nCompression=turbo\r\n", "Compressão: normal (zstd 3)\n", "normal",
       "Completo"},
  };
  for (const TCase& c : cases) {
    // Sections=0 keeps the walk out of the way, so each case varies only the Info keys.
    const std::string def = Definition(c.keys, "Sections=0\r\n");
    const test::TRunResult text = test::RunCli({"show", def});
    ASSERT_EQ(0, text.exit_code) << text.err;
    EXPECT_TRUE(Contains(text.out, "\nFormato: " + c.format + "\n")) << c.keys << text.out;
    // The key's own value "full" must never leak into the text, whatever case the key is written
    // in.
    EXPECT_FALSE(Contains(text.out, "full")) << c.keys << text.out;
    if (c.line.empty()) {
      EXPECT_FALSE(Contains(text.out, "Compressão")) << c.keys << text.out;
    } else {
      EXPECT_TRUE(Contains(text.out, "\n" + c.line)) << c.keys << text.out;
    }
    const test::TRunResult r = test::RunCli({"show", "--json", def});
    ASSERT_EQ(0, r.exit_code) << r.err;
    // Format is matched without regard to case (FULL), and an unknown compression such as turbo
    // comes out as normal. The JSON gives the compression even when the text leaves it out.
    EXPECT_EQ(c.json, Json::parse(r.out)["compression"]) << c.keys;
  }
}

TEST_F(ShowCliTest, FullFormatShowsNamesThatAreNotUtf8Escaped) {
  // These names hold bytes that are not valid UTF-8. They are expected as literal backslash
  // escapes such as \xE9, in the text path and the JSON alike, so Json::parse accepts the output.
  test::WriteFile(dir_ / "data/f\xE9rias/praia\xE7.jpg", "jpg");
  const std::string def = Definition("Format=full\r\n", TwoSections());
  const test::TRunResult text = test::RunCli({"show", def});
  ASSERT_EQ(0, text.exit_code) << text.err;
  EXPECT_TRUE(Contains(text.out, "/data/f\\xE9rias  incluir: *.*")) << text.out;
  const test::TRunResult r = test::RunCli({"show", "--json", def});
  ASSERT_EQ(0, r.exit_code) << r.err;
  const Json j = Json::parse(r.out);
  bool found = false;
  // The test does not fix the order of the sections, so the escaped directory is searched for
  // rather than indexed.
  for (const auto& section : j["sections"]) {
    if (section["path"] != dir_.Path() + "/data/f\\xE9rias") continue;
    found = true;
    ASSERT_EQ(section["files"].size(), 1u);
    EXPECT_EQ(section["files"][0]["name"], "praia\\xE7.jpg");
  }
  EXPECT_TRUE(found) << r.out;
}

}  // namespace
}  // namespace salvor
