/*
 * The table of salvor-cli's subcommands and the usage message they share. Commands() builds a
 * static vector of TCommand entries once. Each entry pairs the name as typed with Portuguese usage
 * and description texts and with the function that runs it. UsageError searches that table by name
 * and prints the matching usage line, translated through Tr, on standard error, or a generic line
 * when no name matches.
 */
#include <cstdio>

#include "cli/Command.h"
#include "routines/Translate.h"

namespace salvor::cli {

// The vector is a function-local static, so it is built on the first call and the same object is
// returned by reference on every later call. It stays valid until the program ends.
const std::vector<TCommand>& Commands() {
  // The twelve entries keep the order listed here and have distinct names. Usage and description
  // hold the source texts; Tr translates them only when they are shown.
  static const std::vector<TCommand> commands = {
      {"show", TrNoop("Commands", "DEFINIÇÃO [--json]"),
       TrNoop("Commands", "carrega e constrói uma definição (.ZDF) e mostra-a"), RunShow},
      {"backup",
       TrNoop("Commands",
              "DEFINIÇÃO [--format] [--allow-missing] [--scheduled] [--jobs N] [--reread] "
              "[--password-file FICHEIRO]"),
       TrNoop("Commands",
              "corre uma definição como cópia de segurança (--format: limpa cada diskette nova; "
              "--allow-missing: continua sem as pastas de secção em falta; --jobs: ficheiros "
              "comprimidos ao mesmo tempo, por omissão um por núcleo; --reread: lê de novo "
              "todos os ficheiros, também os que a última versão deu como iguais)"),
       RunBackup},
      {"restore",
       TrNoop("Commands",
              "PRIMEIRO_VOLUME [--target PASTA | --into PASTA] [--first-section PASTA] "
              "[--include MÁSCARA]... [--exclude MÁSCARA]... [--overwrite-newer] "
              "[--password-file FICHEIRO]"),
       TrNoop("Commands",
              "repõe os ficheiros de uma cópia de segurança (todos, ou os que as máscaras "
              "escolhem; mantém os ficheiros mais recentes, a não ser com --overwrite-newer; "
              "--into: cada secção numa pasta com o nome do seu último componente)"),
       RunRestore},
      {"list", TrNoop("Commands", "PRIMEIRO_VOLUME [--json] [--password-file FICHEIRO]"),
       TrNoop("Commands", "lista o catálogo de uma cópia de segurança"), RunList},
      {"find",
       TrNoop("Commands",
              "MÁSCARA PRIMEIRO_VOLUME... [--json] | MÁSCARA --definition DEFINIÇÃO [--json] "
              "[--password-file FICHEIRO]"),
       TrNoop("Commands",
              "procura os ficheiros que uma máscara escolhe nas cópias dadas, ou em todas as "
              "versões que uma definição guarda"),
       RunFind},
      {"versions", TrNoop("Commands", "DEFINIÇÃO [--json] [--password-file FICHEIRO]"),
       TrNoop("Commands",
              "lista as cópias que uma definição guarda, da mais recente para a mais antiga, com "
              "as regras que as guardam"),
       RunVersions},
      {"prune", TrNoop("Commands", "DEFINIÇÃO [--dry-run] [--password-file FICHEIRO]"),
       TrNoop("Commands",
              "apaga as cópias anteriores que a regra de histórico da definição já não nomeia"),
       RunPrune},
      {"verify",
       TrNoop("Commands",
              "PRIMEIRO_VOLUME [--quick | --compare [--target PASTA] [--first-section PASTA]] "
              "[--password-file FICHEIRO]"),
       TrNoop("Commands",
              "descodifica cada entrada de uma cópia de segurança e verifica a sua estrutura e, "
              "com o seu ficheiro de verificação, as somas de controlo dos seus volumes e "
              "ficheiros (--quick: só os volumes; --compare: e compara cada ficheiro com o que "
              "está no disco)"),
       RunVerify},
      {"repair", TrNoop("Commands", "PRIMEIRO_VOLUME"),
       TrNoop("Commands",
              "reconstrói os blocos danificados e os volumes em falta de uma cópia de segurança "
              "a partir do seu ficheiro de recuperação (BASE.ZPR), cada volume com um nome "
              "temporário e depois renomeado; recusa danos maiores do que os dados de "
              "recuperação podem reconstruir, sem mudar nada"),
       RunRepair},
      {"schedule",
       TrNoop("Commands",
              "DEFINIÇÃO --daily HH:MM | --weekly DIA HH:MM | --monthly D HH:MM "
              "[--password-file FICHEIRO] | DEFINIÇÃO --off | --list"),
       TrNoop("Commands",
              "corre uma definição sozinha segundo um agendamento (temporizador de utilizador do "
              "systemd ou crontab); uma definição cifrada precisa da palavra-passe no "
              "porta-chaves ou de --password-file, cujo caminho fica no agendamento"),
       RunSchedule},
      {"passwd",
       TrNoop("Commands",
              "DEFINIÇÃO [--password-file FICHEIRO] [--new-password-file FICHEIRO]"),
       TrNoop("Commands",
              "muda a palavra-passe de uma definição cifrada em todas as cópias que ela guarda "
              "(a nova palavra-passe do ficheiro dado, ou pedida duas vezes no terminal)"),
       RunPasswd},
      {"codec", TrNoop("Commands", "compress|expand ENTRADA SAÍDA"),
       TrNoop("Commands", "passa um ficheiro inteiro pelo codec LZSS"), RunCodec},
  };
  // Callers get a const reference, so none can add, remove or reorder entries.
  return commands;
}

// The search is linear over the table, and the first entry whose name matches exactly sets the
// line.
int UsageError(const char* command_name) {
  // This generic line stays when command_name matches no entry.
  std::string line = Tr("Commands", "utilização: salvor-cli COMANDO ...");
  for (const auto& c : Commands()) {
    // Wrapping the name in std::string compares the characters, not the two pointers.
    if (std::string(c.name) == command_name) {
      // Fill puts the name in %1 and the translated usage in %2. For "repair" this gives
      // "utilização: salvor-cli repair PRIMEIRO_VOLUME", or "usage: salvor-cli repair
      // FIRST_VOLUME" in English. The pattern also goes through Tr, so a translation can word it
      // differently.
      line = Fill(Tr("Commands", "utilização: salvor-cli %1 %2"), c.name, Tr("Commands", c.usage));
      // Names are unique in the table, so stopping at the first match loses nothing.
      break;
    }
  }
  // The newline is added once, after the line is chosen, so either branch ends the same way.
  line += "\n";
  std::fputs(line.c_str(), stderr);
  // Returning kExitUsage (2) lets a command write return UsageError("name") in one step.
  return kExitUsage;
}

}  // namespace salvor::cli
