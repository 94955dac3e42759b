// Remote destinations as written in a definition: the forms that are taken apart into a remote
// and a folder, the ones refused with a reason, and the object names made from them.
#include "storage/RcloneDestination.h"

#include <gtest/gtest.h>

#include "platform/Errors.h"

namespace salvor {
namespace {

// Each good form is checked four ways: it is recognised, split into remote and path, rebuilt to
// the exact text, and turned into an object name.
TEST(RcloneDestinationTest, GoodFormsGiveTheRemoteAndItsFolder) {
  struct Case {
    const char* text;
    const char* remote;
    const char* path;
    const char* object;  // the object "V.ZPV" in rclone's syntax
  } cases[] = {
      {"rclone:casa:copias", "casa", "copias", "casa:copias/V.ZPV"},
      {"rclone:casa:copias/", "casa", "copias/", "casa:copias/V.ZPV"},
      {"rclone:casa:", "casa", "", "casa:V.ZPV"},
      {"rclone:casa:/srv/copias", "casa", "/srv/copias", "casa:/srv/copias/V.ZPV"},
      {"rclone:meu disco:a b/c", "meu disco", "a b/c", "meu disco:a b/c/V.ZPV"},
      {"rclone:s3.eu-1_x:balde/pasta:com:dois", "s3.eu-1_x", "balde/pasta:com:dois",
       "s3.eu-1_x:balde/pasta:com:dois/V.ZPV"},
      {"rclone:a+b@c:x", "a+b@c", "x", "a+b@c:x/V.ZPV"},
  };
  // The cases cover a trailing '/' giving the same object name, an empty path giving the remote's
  // root, and colons kept inside the path.
  for (const Case& c : cases) {
    EXPECT_TRUE(IsRcloneDestination(c.text)) << c.text;
    const TRcloneDestination d = ParseRcloneDestination(c.text);
    EXPECT_EQ(d.Remote, c.remote) << c.text;
    EXPECT_EQ(d.Path, c.path) << c.text;
    EXPECT_EQ(d.Text(), c.text) << c.text;
    EXPECT_EQ(d.ObjectPath("V.ZPV"), c.object) << c.text;
  }
}

// Each refusal is identified by a piece of its Portuguese text, which also shows which check
// caught it.
TEST(RcloneDestinationTest, OtherFormsAreRefusedWithAReason) {
  struct Case {
    const char* text;
    const char* says;  // a part of the refusal's text
  } cases[] = {
      {"/var/tmp", "rclone:REMOTO:caminho"},
      {"rclone", "rclone:REMOTO:caminho"},
      {"Rclone:casa:x", "rclone:REMOTO:caminho"},
      {"rclone:casa", "falta ':'"},
      {"rclone:", "falta ':'"},
      {"rclone::copias", "não diz o nome do remoto"},
      {"rclone::sftp,host=exemplo:copias", "não diz o nome do remoto"},
      {"rclone:casa,pass=x:copias", "não é aceite pelo rclone"},
      {"rclone:-casa:copias", "não é aceite pelo rclone"},
      {"rclone: casa:copias", "não é aceite pelo rclone"},
      {"rclone:casa :copias", "não é aceite pelo rclone"},
      {"rclone:ca/sa:copias", "não é aceite pelo rclone"},
      {"rclone:ca*sa:copias", "não é aceite pelo rclone"},
      {"rclone:cása:copias", "não é aceite pelo rclone"},
      {"rclone:casa:co\npias", "caracteres de controlo"},
      {"rclone:casa:co\x7fpias", "caracteres de controlo"},
  };
  // "rclone:" fails on the missing ':' before the empty-name check. "rclone::sftp,host=..." is
  // refused as an empty name because the first ':' ends the remote there.
  for (const Case& c : cases) {
    try {
      ParseRcloneDestination(c.text);
      // ADD_FAILURE rather than FAIL, so one wrongly accepted case does not stop the remaining
      // cases.
      ADD_FAILURE() << "taken: " << c.text;
    } catch (const TRefusedError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos)
          << c.text << ": " << e.what();
    }
  }
  // The prefix counts only at the very start and only in lower case.
  EXPECT_FALSE(IsRcloneDestination("/var/tmp/rclone:x:y"));
  EXPECT_FALSE(IsRcloneDestination("RCLONE:x:y"));
}

}  // namespace
}  // namespace salvor
