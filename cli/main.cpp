// salvor-cli: the program without its windows, for scripts, cron jobs and tests.
#include <clocale>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/Terminal.h"
#include "manager/Language.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"
#ifdef SALVOR_CATALOGUE
#include "translations/Catalogue.h"
#endif

namespace {

void PrintHelp(FILE* to) {
  std::fprintf(to, "%s\n\nusage: salvor-cli COMMAND ...\n\n",
               salvor::Tr("salvor-cli", "Salvor 6.0 - cópias de segurança").c_str());
  for (const auto& c : salvor::cli::Commands()) {
    std::fprintf(to, "  %s %s\n      %s\n", c.name, c.usage, c.description);
  }
  std::fprintf(to,
               "\nExit codes: 0 done (\"Terminado\"), 1 error, 2 wrong usage, 3 cancelled.\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
#ifdef SALVOR_CATALOGUE
  salvor::InstallCatalogue(salvor::ChosenLanguage());  // before anything composes a text
#endif
  salvor::InstallPortugueseNames();
  if (argc < 2) {
    PrintHelp(stderr);
    return salvor::cli::kExitUsage;
  }
  const std::string name = argv[1];
  if (name == "help" || name == "--help" || name == "-h") {
    PrintHelp(stdout);
    return salvor::cli::kExitOk;
  }
  std::vector<std::string> args(argv + 2, argv + argc);
  for (const auto& c : salvor::cli::Commands()) {
    if (name == c.name) {
      try {
        return c.run(args);
      } catch (const std::exception& e) {
        return salvor::cli::ReportException(e);
      }
    }
  }
  std::fprintf(stderr, "salvor-cli: unknown command '%s'\n\n", name.c_str());
  PrintHelp(stderr);
  return salvor::cli::kExitUsage;
}
