// salvor's command line.
#include "manager/StartArguments.h"

#include <gtest/gtest.h>

namespace salvor {
namespace {

// Each row gives the arguments, the start expected and the file expected; the file is only checked
// for Backup and Restore, so the "" in other rows is never compared.
TEST(StartArgumentsTest, Table) {
  struct Case {
    std::vector<std::string> args;
    TStart start;
    std::string file;
  };
  const Case cases[] = {
      {{}, TStart::MainWindow, ""},
      {{"/c/CONTAS.ZPV"}, TStart::Restore, "/c/CONTAS.ZPV"},
      {{"contas.zpv"}, TStart::Restore, "contas.zpv"},
      {{"/d/DIARIO.ZDF"}, TStart::Backup, "/d/DIARIO.ZDF"},
      {{"--backup", "x"}, TStart::Backup, "x"},
      {{"--restore", "CONTAS.002"}, TStart::Restore, "CONTAS.002"},
      {{"CONTAS.002"}, TStart::Usage, ""},
      {{"notas.txt"}, TStart::Usage, ""},
      {{"--backup"}, TStart::Usage, ""},
      {{"--backup", ""}, TStart::Usage, ""},
      {{"-x"}, TStart::Usage, ""},
      {{"a.zpv", "b.zpv"}, TStart::Usage, ""},
      {{"a.zpv", "--help"}, TStart::Help, ""},
      {{"-h"}, TStart::Help, ""},
  };
  for (const Case& c : cases) {
    std::string file;
    EXPECT_EQ(ParseStartArguments(c.args, file), c.start) << ::testing::PrintToString(c.args);
    // file is left unchecked for Usage, since a lone name such as "notas.txt" is stored in file
    // before ParseStartArguments returns Usage.
    if (c.start == TStart::Backup || c.start == TStart::Restore) {
      EXPECT_EQ(file, c.file);
    }
  }
}

}  // namespace
}  // namespace salvor
