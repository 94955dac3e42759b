#include "platform/UserAccount.h"

#include <gtest/gtest.h>

namespace salvor {
namespace {

TEST(UserAccountTest, FullNameIsTheFirstFieldOfGecos) {
  struct TCase {
    std::string gecos;
    std::string name;
  } cases[] = {
      {"Ana Lopes,Sala 3,555 1234,,", "Ana Lopes"},
      {"Ana Lopes", "Ana Lopes"},
      {"  João Sá  ,x", "João Sá"},
      {",Sala 3", ""},
      {"", ""},
      {"   ", ""},
      {"Ana\nLopes", ""},          // a control character: not a name to show
      {"Ana \xE9vora,", ""},       // not UTF-8
  };
  for (const TCase& c : cases) EXPECT_EQ(FullNameFromGecos(c.gecos), c.name) << c.gecos;
}

}  // namespace
}  // namespace salvor
