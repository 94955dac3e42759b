// The versions that "Acerca do Salvor" names.
#include "manager/LibraryVersions.h"

#include <gtest/gtest.h>
#include <isa-l.h>
#include <xxhash.h>
#include <zstd.h>

#include <regex>

namespace salvor {
namespace {

TEST(LibraryVersionsTest, ProgramVersionIsTheProjectsNumber) {
  // At least two dot-separated numbers are needed: "6.0" and "6.0.1" match, while "6" alone fails.
  EXPECT_TRUE(std::regex_match(ProgramVersion(), std::regex(R"(\d+\.\d+(\.\d+)*)")))
      << ProgramVersion();
}

TEST(LibraryVersionsTest, EachLibraryWithTheVersionItGives) {
  const std::vector<TLibraryVersion> versions = CoreLibraryVersions();
  // Names and versions are compared index by index, so both the count and the order matter.
  ASSERT_EQ(versions.size(), 3u);
  // The expected texts come from the headers, so for zstd and xxHash the test also fails when the
  // library loaded at run time reports a version other than the one it was built against.
  const std::string xxhash = std::to_string(XXH_VERSION_MAJOR) + "." +
                             std::to_string(XXH_VERSION_MINOR) + "." +
                             std::to_string(XXH_VERSION_RELEASE);
  const std::string isal = std::to_string(ISAL_MAJOR_VERSION) + "." +
                           std::to_string(ISAL_MINOR_VERSION) + "." +
                           std::to_string(ISAL_PATCH_VERSION);
  const std::pair<std::string, std::string> expected[] = {
      {"zstd", ZSTD_VERSION_STRING}, {"xxHash", xxhash}, {"ISA-L", isal}};
  for (size_t i = 0; i < versions.size(); ++i) {
    EXPECT_EQ(versions[i].Name, expected[i].first);
    EXPECT_EQ(versions[i].Version, expected[i].second) << versions[i].Name;
  }
}

}  // namespace
}  // namespace salvor
