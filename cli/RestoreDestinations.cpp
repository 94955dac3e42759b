// Destinations given on the command line.
#include "cli/RestoreDestinations.h"

#include "platform/Cp1252.h"
#include "restore/TRestoreEngine.h"

namespace salvor::cli {

bool TakeOption(const std::vector<std::string>& args, size_t& i, const std::string& name,
                std::string& value, bool& bad) {
  const std::string& arg = args[i];
  if (arg == name) {
    // A following argument that is empty counts as a missing value, so "--target ''" is reported
    // through bad instead of being taken as the first positional argument.
    if (i + 1 >= args.size() || args[i + 1].empty()) {
      bad = true;
      return true;
    }
    value = args[++i];
    return true;
  }
  // The prefix test needs the "=", so "--target=/x" matches while "--targets" does not;
  // "--into=/tmp" yields "/tmp", and a bare "--into=" sets bad.
  if (arg.rfind(name + "=", 0) == 0) {
    value = arg.substr(name.size() + 1);
    bad = value.empty();
    return true;
  }
  return false;
}

void ApplyDestinations(TRestoreEngine& engine, const std::string& target,
                       const std::string& first_section) {
  if (!target.empty()) {
    engine.SetTarget(FromUtf8(target));
    if (!first_section.empty()) engine.MoveFirstSection(FromUtf8(first_section));
  } else if (!first_section.empty()) {
    engine.ChangeDestination(FromUtf8(first_section));
  }
}

}  // namespace salvor::cli
