// Editing section definitions: mask checks, references, removal and the section -> definition map.
#include "definitions/SectionEdit.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "definitions/Backunit.h"
#include "platform/Cp1252.h"
#include "tests/support/ModelTestSupport.h"
#include "tests/support/TestSupport.h"

namespace salvor {
namespace {

using test::Def;

TEST(SectionEdit, MaskTextProblems) {
  const std::pair<const char*, bool> cases[] = {
      {"*.*", true},        {"*.doc;*.xls", true}, {";*.txt;", true},
      {"docs/*.txt", false}, {"a\\b", false},      {"", false},
      {";;", false},
  };
  // true means the text can be stored; "" and ";;" fail as they hold no mask.
  for (const auto& [masks, good] : cases)
    EXPECT_EQ(MaskTextProblem(masks).empty(), good) << masks;
  EXPECT_EQ(MaskTextProblem("*.txt;x/y"),
            T("Uma máscara não pode conter separadores de directório: x/y"));
}

TEST(SectionEdit, ReferencesAreMadeAndRead) {
  EXPECT_EQ(MakeReference(2, "/Modelos/2024"), "*2*Modelos/2024");
  EXPECT_EQ(MakeReference(1, ""), "*1*");
  int32_t n = 0;
  std::string rest;
  ASSERT_TRUE(SplitReference("*12*Modelos", n, rest));
  EXPECT_EQ(n, 12);
  EXPECT_EQ(rest, "Modelos");
  // "**x" has no number, "*1" no closing star, "*a*b" a letter and "" is too short.
  for (const char* plain : {"/dados", "**x", "*1", "*a*b", ""})
    EXPECT_FALSE(SplitReference(plain, n, rest)) << plain;
}

TEST(SectionEdit, RemovalRenumbersTheLaterReferencesAndRefusesAReferredOne) {
  TSecDefinitionList list;
  for (const char* path : {"/a", "/b", "*2*x", "*1*y", "*3*z"}) list.Add(Def(path));
  std::string problem;
  // Index 1 is "/b", and "*2*x" at index 2 refers to it, so the message names section 3, counted
  // from 1.
  EXPECT_FALSE(RemoveDefinition(list, 1, problem));  // "*2*x" refers to it
  EXPECT_EQ(problem, T("A secção 3 refere-se a esta; altere-a ou remova-a primeiro."));
  EXPECT_EQ(list.Count(), 5);
  // Index 5 is past the last of five definitions.
  EXPECT_FALSE(RemoveDefinition(list, 5, problem));  // no such definition
  TSecDefinitionList chain;
  // Nothing refers to "/b" here, so removal succeeds and "*3*x" becomes "*2*x" while "*1*y" is
  // untouched.
  for (const char* path : {"/a", "/b", "/c", "*3*x", "*1*y"}) chain.Add(Def(path));
  ASSERT_TRUE(RemoveDefinition(chain, 1, problem)) << problem;
  std::vector<std::string> paths;
  for (int32_t i = 0; i < chain.Count(); ++i) {
    TSecDefinition d;
    chain.Get(i, d);
    paths.push_back(d.Path);
  }
  EXPECT_EQ(paths, (std::vector<std::string>{"/a", "/c", "*2*x", "*1*y"}));
}

TEST(SectionEdit, DerivedSectionsBelongToTheDefinitionThatWalkedThem) {
  test::TTempDir root;
  for (const char* dir : {"a/x", "a/x/y", "b"}) std::filesystem::create_directories(root / dir);
  TMyBackup backup;
  backup.Definitions.Add(Def(root / "a", "*.*", "", -1));
  backup.Definitions.Add(Def(root / "b"));
  backup.Definitions.Add(Def("*1*x/y"));  // takes over a derived section where it stands
  backup.Definitions.Add(Def("*9*nada"));  // resolves to nothing
  test::TMessageRecorder messages;
  // Build may throw on the unresolvable "*9*nada"; the test only checks the sections it leaves,
  // and the recorder keeps the messages.
  try {
    backup.Build();
  } catch (const std::exception&) {
  }
  std::vector<std::string> layout;
  for (const auto& s : backup.Sections) layout.push_back(s->Path.substr(root.Path().size()));
  ASSERT_EQ(layout, (std::vector<std::string>{"/a", "/a/x", "/a/x/y", "/b"}));
  // /a and /a/x come from definition 0, /a/x/y from definition 2, which resolves to it, and /b
  // from definition 1.
  EXPECT_EQ(DefinitionOfSections(backup), (std::vector<int32_t>{0, 0, 2, 1}));
}

TEST(SectionEdit, SummaryNamesTheFolderAndCountsTheLinesAndFilesOfItsDefinition) {
  test::TTempDir root;
  for (const char* file : {"Fotos/a.jpg", "Fotos/x/b.jpg", "Fotos/x/c.jpg", "Fotos/y/d.jpg"}) {
    std::filesystem::create_directories(std::filesystem::path(root / file).parent_path());
    test::WriteFile(root / file, "1");
  }
  TMyBackup backup;
  backup.Definitions.Add(Def(root / "Fotos", "*.jpg", "", -1));
  backup.Definitions.Add(Def("*1*y", "*.*", "", 0));                // takes over Fotos/y
  backup.Definitions.Add(Def(root / "nada"));                      // a folder that is missing
  backup.Definitions.Add(Def("*7*z"));                             // does not resolve
  test::TMessageRecorder messages;
  try {
    backup.Build();
  } catch (const std::exception&) {
  }
  // Fotos owns Fotos and Fotos/x (a, b, c); y takes over Fotos/y (d); the missing folder still
  // gives one empty line; "*7*z" resolves to nothing and owns no section.
  const std::string expected[] = {"Fotos, com subpastas: 2 linhas, 3 ficheiros",
                                  "y: 1 linha, 1 ficheiro", "nada: 1 linha, 0 ficheiros",
                                  "*7*z: 0 linhas, 0 ficheiros"};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(DefinitionSummary(backup, i), expected[i]) << i;
}

}  // namespace
}  // namespace salvor
