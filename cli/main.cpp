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

// The help, in the chosen language; command names and options as they are typed.
void PrintHelp(FILE* to) {
  // The whole help is built into one string and written with a single fputs.
  std::string text = salvor::Tr("salvor-cli", "Salvor 6.0 - cópias de segurança") + "\n\n" +
                     salvor::Tr("salvor-cli", "utilização: salvor-cli COMANDO ...") + "\n\n";
  for (const auto& c : salvor::cli::Commands()) {
    // Fill places the name, the translated usage and the translated description into %1..%3.
    text += salvor::Fill("  %1 %2\n      %3\n", c.name, salvor::Tr("Commands", c.usage),
                         salvor::Tr("Commands", c.description));
  }
  text += "\n" +
          salvor::Tr("salvor-cli",
                     "Palavra-passe de uma definição cifrada: a primeira linha do ficheiro de "
                     "--password-file, senão do ficheiro que a variável SALVOR_PASSWORD_FILE "
                     "nomeia, senão a do porta-chaves, senão perguntada no terminal.") +
          "\n" +
          salvor::Tr("salvor-cli",
                     "Códigos de saída: 0 feito (\"Terminado\"), 1 erro, 2 utilização errada, "
                     "3 cancelado.") +
          "\n";
  std::fputs(text.c_str(), to);
}

}  // namespace

int main(int argc, char** argv) {
  // An empty locale name takes the locale from the environment.
  std::setlocale(LC_ALL, "");
#ifdef SALVOR_CATALOGUE
  salvor::InstallCatalogue(salvor::ChosenLanguage());  // before anything composes a text
#endif
  salvor::InstallPortugueseNames();
  // With no command, the help goes to standard error and the exit code is the usage code.
  if (argc < 2) {
    PrintHelp(stderr);
    return salvor::cli::kExitUsage;
  }
  const std::string name = argv[1];
  if (name == "help" || name == "--help" || name == "-h") {
    // Help that was asked for goes to standard output with exit code 0.
    PrintHelp(stdout);
    return salvor::cli::kExitOk;
  }
  // The arguments passed to a command leave out the program name and the command name.
  std::vector<std::string> args(argv + 2, argv + argc);
  for (const auto& c : salvor::cli::Commands()) {
    if (name == c.name) {
      try {
        // The first command with a matching name runs. An exception escaping it is printed by
        // ReportException and becomes the error exit code.
        return c.run(args);
      } catch (const std::exception& e) {
        return salvor::cli::ReportException(e);
      }
    }
  }
  // An unknown command name is printed, followed by a blank line and the help, all on standard
  // error.
  const std::string unknown =
      salvor::Fill(salvor::Tr("salvor-cli", "salvor-cli: comando desconhecido '%1'"), name);
  std::fprintf(stderr, "%s\n\n", unknown.c_str());
  PrintHelp(stderr);
  return salvor::cli::kExitUsage;
}
