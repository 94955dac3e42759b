#include "cli/Command.h"
#include "cli/Terminal.h"

namespace salvor::cli {

int RunList(const std::vector<std::string>& /*args*/) {
  PrintError("salvor-cli: this command is not available yet");
  return kExitError;
}

}  // namespace salvor::cli
