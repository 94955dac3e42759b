// The options of salvor-cli restore and verify --compare that say where a backup's sections go.
#pragma once

#include <string>
#include <vector>

namespace salvor {
class TRestoreEngine;
}

namespace salvor::cli {

// Takes the value of an option given as "--name VALUE" or "--name=VALUE" at args[i] (moving i
// past a separate value). True when args[i] was that option; bad is set when it has no value.
bool TakeOption(const std::vector<std::string>& args, size_t& i, const std::string& name,
                std::string& value, bool& bad);

// Applies --target and --first-section (UTF-8, either may be empty) to an opened backup:
// --target alone puts every section below it under its recorded path; --first-section alone
// sends the whole backup there as "&Mudar destino" does (the first section and those below it
// to the folder, every other section below it); both together send the first section to one
// and the rest below the other.
void ApplyDestinations(TRestoreEngine& engine, const std::string& target,
                       const std::string& first_section);

}  // namespace salvor::cli
