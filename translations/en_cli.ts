<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt_PT">
<context>
    <name>BackupCommand</name>
    <message>
        <source>salvor-cli: o ficheiro de definição não existe: %1</source>
        <translation>salvor-cli: the definition file does not exist: %1</translation>
    </message>
    <message>
        <source>Erro!</source>
        <translation>Error!</translation>
    </message>
</context>
<context>
    <name>CliPasswordSource</name>
    <message>
        <source>salvor-cli: aviso: o ficheiro da palavra-passe %1 pode ser lido por outros utilizadores (chmod 600 %1)</source>
        <translation>salvor-cli: warning: the password file %1 can be read by other users (chmod 600 %1)</translation>
    </message>
    <message>
        <source>Palavra-passe errada.</source>
        <translation>Wrong password.</translation>
    </message>
    <message>
        <source>Nova palavra-passe: </source>
        <translation>New password: </translation>
    </message>
    <message>
        <source>Palavra-passe: </source>
        <translation>Password: </translation>
    </message>
    <message>
        <source>A palavra-passe não pode ficar vazia.</source>
        <translation>The password cannot be empty.</translation>
    </message>
    <message>
        <source>Repita a nova palavra-passe: </source>
        <translation>Repeat the new password: </translation>
    </message>
    <message>
        <source>Repita a palavra-passe: </source>
        <translation>Repeat the password: </translation>
    </message>
    <message>
        <source>As duas palavras-passe não são iguais.</source>
        <translation>The two passwords are not the same.</translation>
    </message>
</context>
<context>
    <name>Commands</name>
    <message>
        <source>DEFINIÇÃO [--json]</source>
        <translation>DEFINITION [--json]</translation>
    </message>
    <message>
        <source>carrega e constrói uma definição (.ZDF) e mostra-a</source>
        <translation>loads and builds a definition (.ZDF) and prints it</translation>
    </message>
    <message>
        <source>repõe os ficheiros de uma cópia de segurança (todos, ou os que as máscaras escolhem; mantém os ficheiros mais recentes, a não ser com --overwrite-newer; --into: cada secção numa pasta com o nome do seu último componente)</source>
        <translation>restores the files of a backup (all, or those the masks choose; keeps newer files unless --overwrite-newer; --into: each section in a folder named after its last component)</translation>
    </message>
    <message>
        <source>lista o catálogo de uma cópia de segurança</source>
        <translation>lists the catalogue of a backup</translation>
    </message>
    <message>
        <source>procura os ficheiros que uma máscara escolhe nas cópias dadas, ou em todas as versões que uma definição guarda</source>
        <translation>finds the files that a mask chooses in the backups given, or in every version that a definition keeps</translation>
    </message>
    <message>
        <source>lista as cópias que uma definição guarda, da mais recente para a mais antiga, com as regras que as guardam</source>
        <translation>lists the backups a definition keeps, newest first, with the rules that keep them</translation>
    </message>
    <message>
        <source>apaga as cópias anteriores que a regra de histórico da definição já não nomeia</source>
        <translation>deletes the earlier backups that the definition&apos;s keep rule no longer names</translation>
    </message>
    <message>
        <source>descodifica cada entrada de uma cópia de segurança e verifica a sua estrutura e, com o seu ficheiro de verificação, as somas de controlo dos seus volumes e ficheiros (--quick: só os volumes; --compare: e compara cada ficheiro com o que está no disco)</source>
        <translation>decodes every entry of a backup and checks its structure and, with its check file, the checksums of its volumes and files (--quick: the volumes only; --compare: and compares each file with the one on disk)</translation>
    </message>
    <message>
        <source>PRIMEIRO_VOLUME</source>
        <translation>FIRST_VOLUME</translation>
    </message>
    <message>
        <source>reconstrói os blocos danificados e os volumes em falta de uma cópia de segurança a partir do seu ficheiro de recuperação (BASE.ZPR), cada volume com um nome temporário e depois renomeado; recusa danos maiores do que os dados de recuperação podem reconstruir, sem mudar nada</source>
        <translation>rebuilds the damaged blocks and missing volumes of a backup from its recovery file (BASE.ZPR), each volume under a temporary name then renamed; refuses damage beyond what the recovery data can rebuild, changing nothing</translation>
    </message>
    <message>
        <source>compress|expand ENTRADA SAÍDA</source>
        <translation>compress|expand IN OUT</translation>
    </message>
    <message>
        <source>passa um ficheiro inteiro pelo codec LZSS</source>
        <translation>runs a whole file through the LZSS codec</translation>
    </message>
    <message>
        <source>utilização: salvor-cli COMANDO ...</source>
        <translation>usage: salvor-cli COMMAND ...</translation>
    </message>
    <message>
        <source>utilização: salvor-cli %1 %2</source>
        <translation>usage: salvor-cli %1 %2</translation>
    </message>
    <message>
        <source>corre uma definição como cópia de segurança (--format: limpa cada diskette nova; --allow-missing: continua sem as pastas de secção em falta; --jobs: ficheiros comprimidos ao mesmo tempo, por omissão um por núcleo; --reread: lê de novo todos os ficheiros, também os que a última versão deu como iguais)</source>
        <translation>runs a definition as a backup (--format: clears each new diskette; --allow-missing: goes on without the missing section folders; --jobs: files compressed at once, by default one per core; --reread: reads every file again, also those the last version found unchanged)</translation>
    </message>
    <message>
        <source>DEFINIÇÃO [--format] [--allow-missing] [--scheduled] [--jobs N] [--reread] [--password-file FICHEIRO]</source>
        <translation>DEFINITION [--format] [--allow-missing] [--scheduled] [--jobs N] [--reread] [--password-file FILE]</translation>
    </message>
    <message>
        <source>PRIMEIRO_VOLUME [--target PASTA | --into PASTA] [--first-section PASTA] [--include MÁSCARA]... [--exclude MÁSCARA]... [--overwrite-newer] [--password-file FICHEIRO]</source>
        <translation>FIRST_VOLUME [--target DIR | --into DIR] [--first-section DIR] [--include MASK]... [--exclude MASK]... [--overwrite-newer] [--password-file FILE]</translation>
    </message>
    <message>
        <source>PRIMEIRO_VOLUME [--json] [--password-file FICHEIRO]</source>
        <translation>FIRST_VOLUME [--json] [--password-file FILE]</translation>
    </message>
    <message>
        <source>MÁSCARA PRIMEIRO_VOLUME... [--json] | MÁSCARA --definition DEFINIÇÃO [--json] [--password-file FICHEIRO]</source>
        <translation>MASK FIRST_VOLUME... [--json] | MASK --definition DEFINITION [--json] [--password-file FILE]</translation>
    </message>
    <message>
        <source>DEFINIÇÃO [--json] [--password-file FICHEIRO]</source>
        <translation>DEFINITION [--json] [--password-file FILE]</translation>
    </message>
    <message>
        <source>DEFINIÇÃO [--dry-run] [--password-file FICHEIRO]</source>
        <translation>DEFINITION [--dry-run] [--password-file FILE]</translation>
    </message>
    <message>
        <source>PRIMEIRO_VOLUME [--quick | --compare [--target PASTA] [--first-section PASTA]] [--password-file FICHEIRO]</source>
        <translation>FIRST_VOLUME [--quick | --compare [--target DIR] [--first-section DIR]] [--password-file FILE]</translation>
    </message>
    <message>
        <source>DEFINIÇÃO --daily HH:MM | --weekly DIA HH:MM | --monthly D HH:MM [--password-file FICHEIRO] | DEFINIÇÃO --off | --list</source>
        <translation>DEFINITION --daily HH:MM | --weekly DAY HH:MM | --monthly D HH:MM [--password-file FILE] | DEFINITION --off | --list</translation>
    </message>
    <message>
        <source>corre uma definição sozinha segundo um agendamento (temporizador de utilizador do systemd ou crontab); uma definição cifrada precisa da palavra-passe no porta-chaves ou de --password-file, cujo caminho fica no agendamento</source>
        <translation>runs a definition by itself on a schedule (systemd user timer or crontab); an encrypted definition needs its password in the keyring or --password-file, whose path goes into the schedule</translation>
    </message>
    <message>
        <source>DEFINIÇÃO [--password-file FICHEIRO] [--new-password-file FICHEIRO]</source>
        <translation>DEFINITION [--password-file FILE] [--new-password-file FILE]</translation>
    </message>
    <message>
        <source>muda a palavra-passe de uma definição cifrada em todas as cópias que ela guarda (a nova palavra-passe do ficheiro dado, ou pedida duas vezes no terminal)</source>
        <translation>changes the password of an encrypted definition in every backup it keeps (the new password from the file given, or asked twice on the terminal)</translation>
    </message>
</context>
<context>
    <name>FindCommand</name>
    <message>
        <source>Nenhum ficheiro encontrado.</source>
        <translation>No file found.</translation>
    </message>
    <message>
        <source>%1: O ficheiro não é uma cópia de segurança Salvor.</source>
        <translation>%1: The file is not a Salvor backup.</translation>
    </message>
</context>
<context>
    <name>HistoryCommands</name>
    <message>
        <source>incompleto: %1</source>
        <translation>incomplete: %1</translation>
    </message>
    <message>
        <source>A definição não tem regra de histórico (KeepLast, KeepDaily, KeepWeekly, KeepMonthly): nada foi apagado.</source>
        <translation>The definition has no history rule (KeepLast, KeepDaily, KeepWeekly, KeepMonthly): nothing was deleted.</translation>
    </message>
    <message>
        <source>apagaria: %1</source>
        <translation>would delete: %1</translation>
    </message>
    <message>
        <source>apagado: %1</source>
        <translation>deleted: %1</translation>
    </message>
    <message>
        <source>cifrada</source>
        <translation>encrypted</translation>
    </message>
</context>
<context>
    <name>ListCommand</name>
    <message>
        <source>Nome</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Tamanho</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Data, hora</source>
        <translation>Date, time</translation>
    </message>
    <message>
        <source>Compressão</source>
        <translation>Compression</translation>
    </message>
    <message>
        <source>Comprimido</source>
        <translation>Compressed</translation>
    </message>
    <message>
        <source>Vol</source>
        <translation>Vol</translation>
    </message>
    <message>
        <source>Data: %1</source>
        <translation>Date: %1</translation>
    </message>
    <message>
        <source>Notas:</source>
        <translation>Notes:</translation>
    </message>
    <message>
        <source>Notas: %1</source>
        <translation>Notes: %1</translation>
    </message>
    <message>
        <source>Secção %1: %2 (%3)</source>
        <translation>Section %1: %2 (%3)</translation>
    </message>
    <message>
        <source>ficheiro</source>
        <translation>file</translation>
    </message>
    <message>
        <source>ficheiros</source>
        <translation>files</translation>
    </message>
    <message>
        <source>O ficheiro não é uma cópia de segurança Salvor.</source>
        <translation>The file is not a Salvor backup.</translation>
    </message>
    <message>
        <source>salvor-cli: aviso: %1</source>
        <translation>salvor-cli: warning: %1</translation>
    </message>
</context>
<context>
    <name>PasswdCommand</name>
    <message>
        <source>A nova palavra-passe foi guardada no porta-chaves.</source>
        <translation>The new password was stored in the keyring.</translation>
    </message>
    <message>
        <source>salvor-cli: aviso: o porta-chaves não aceitou a nova palavra-passe e guarda ainda a antiga; as cópias agendadas não a podem usar.</source>
        <translation>salvor-cli: warning: the keyring did not take the new password and still holds the old one; scheduled backups cannot use it.</translation>
    </message>
    <message>
        <source>salvor-cli: o ficheiro de definição não existe: %1</source>
        <translation>salvor-cli: the definition file does not exist: %1</translation>
    </message>
    <message>
        <source>salvor-cli: a definição %1 não está cifrada (Encryption=1 em [Info]): não tem palavra-passe para mudar.</source>
        <translation>salvor-cli: the definition %1 is not encrypted (Encryption=1 in [Info]): it has no password to change.</translation>
    </message>
    <message>
        <source>salvor-cli: falta a nova palavra-passe: dê --new-password-file FICHEIRO (a primeira linha) ou corra o comando num terminal.</source>
        <translation>salvor-cli: the new password is missing: give --new-password-file FILE (its first line) or run the command on a terminal.</translation>
    </message>
    <message>
        <source>salvor-cli: falta a palavra-passe actual: dê --password-file FICHEIRO, a variável SALVOR_PASSWORD_FILE, guarde-a no porta-chaves ou corra o comando num terminal.</source>
        <translation>salvor-cli: the current password is missing: give --password-file FILE or the variable SALVOR_PASSWORD_FILE, keep it in the keyring or run the command on a terminal.</translation>
    </message>
    <message>
        <source>salvor-cli: a nova palavra-passe não foi dada: nada mudou.</source>
        <translation>salvor-cli: no new password was given: nothing changed.</translation>
    </message>
    <message>
        <source>salvor-cli: a nova palavra-passe é igual à actual: nada mudou.</source>
        <translation>salvor-cli: the new password is the same as the current one: nothing changed.</translation>
    </message>
    <message>
        <source>Palavra-passe mudada: %1</source>
        <translation>Password changed: %1</translation>
    </message>
</context>
<context>
    <name>RepairCommand</name>
    <message>
        <source>Nada a reparar: os volumes de %1 estão intactos.</source>
        <translation>Nothing to repair: the volumes of %1 are intact.</translation>
    </message>
    <message>
        <source>O ficheiro de recuperação %1 tem %2: faça uma nova cópia.</source>
        <translation>The recovery file %1 has %2: make a new backup.</translation>
    </message>
    <message>
        <source>bloco danificado</source>
        <translation>damaged block</translation>
    </message>
    <message>
        <source>blocos danificados</source>
        <translation>damaged blocks</translation>
    </message>
    <message>
        <source>Terminado</source>
        <translation>Finished</translation>
    </message>
</context>
<context>
    <name>RestoreCommand</name>
    <message>
        <source>O ficheiro não é uma cópia de segurança Salvor.</source>
        <translation>The file is not a Salvor backup.</translation>
    </message>
    <message>
        <source>salvor-cli: aviso: %1</source>
        <translation>salvor-cli: warning: %1</translation>
    </message>
    <message>
        <source>Nenhum ficheiro da cópia corresponde à selecção.</source>
        <translation>No file in the backup matches the selection.</translation>
    </message>
</context>
<context>
    <name>ScheduleCommand</name>
    <message>
        <source>Nenhuma definição está agendada.</source>
        <translation>No definition is scheduled.</translation>
    </message>
    <message>
        <source>nunca</source>
        <translation>never</translation>
    </message>
    <message>
        <source>%1: %2 (%3); próxima: %4; última: %5</source>
        <translation>%1: %2 (%3); next: %4; last: %5</translation>
    </message>
    <message>
        <source>salvor-cli: o dia do mês tem de estar entre 1 e %1 (todos os meses o têm).</source>
        <translation>salvor-cli: the day of the month must be between 1 and %1 (every month has it).</translation>
    </message>
    <message>
        <source>Agendamento removido: %1</source>
        <translation>Schedule removed: %1</translation>
    </message>
    <message>
        <source>Esta definição não estava agendada: %1</source>
        <translation>This definition was not scheduled: %1</translation>
    </message>
    <message>
        <source>Agendado (%1): %2; próxima execução: %3</source>
        <translation>Scheduled (%1): %2; next run: %3</translation>
    </message>
</context>
<context>
    <name>ScheduledBackup</name>
    <message>
        <source>As cópias anteriores estão intactas.</source>
        <translation>The earlier backups are intact.</translation>
    </message>
    <message>
        <source>salvor-cli: o registo de execuções não pôde ser escrito: %1</source>
        <translation>salvor-cli: the run log could not be written: %1</translation>
    </message>
    <message>
        <source>Salvor: a cópia de segurança falhou</source>
        <translation>Salvor: the backup failed</translation>
    </message>
    <message>
        <source>Salvor: a cópia de segurança foi cancelada</source>
        <translation>Salvor: the backup was cancelled</translation>
    </message>
    <message>
        <source>Salvor: pastas de origem em falta</source>
        <translation>Salvor: source folders missing</translation>
    </message>
    <message>
        <source>%1: a cópia foi feita sem %2</source>
        <translation>%1: the backup was made without %2</translation>
    </message>
    <message>
        <source>o ficheiro de definição não existe: %1</source>
        <translation>the definition file does not exist: %1</translation>
    </message>
    <message>
        <source>a definição tem secções que se referem umas às outras em ciclo</source>
        <translation>the definition has sections that refer to each other in a cycle</translation>
    </message>
    <message>
        <source>pastas de origem em falta, a cópia não foi feita: %1</source>
        <translation>source folders missing, the backup was not made: %1</translation>
    </message>
    <message>
        <source>interrompida</source>
        <translation>interrupted</translation>
    </message>
    <message>
        <source> (pastas em falta: %1)</source>
        <translation> (missing folders: %1)</translation>
    </message>
</context>
<context>
    <name>ShowCommand</name>
    <message>
        <source>definida</source>
        <translation>defined</translation>
    </message>
    <message>
        <source>derivada</source>
        <translation>derived</translation>
    </message>
    <message>
        <source>tipo %1</source>
        <translation>type %1</translation>
    </message>
    <message>
        <source>Definição: %1</source>
        <translation>Definition: %1</translation>
    </message>
    <message>
        <source>Título: %1</source>
        <translation>Title: %1</translation>
    </message>
    <message>
        <source>Autor: %1</source>
        <translation>Author: %1</translation>
    </message>
    <message>
        <source>Data: %1</source>
        <translation>Date: %1</translation>
    </message>
    <message>
        <source>Notas: %1</source>
        <translation>Notes: %1</translation>
    </message>
    <message>
        <source>Etiqueta: %1</source>
        <translation>Label: %1</translation>
    </message>
    <message>
        <source>Destino: %1</source>
        <translation>Destination: %1</translation>
    </message>
    <message>
        <source>Opções: %1</source>
        <translation>Options: %1</translation>
    </message>
    <message>
        <source>Tamanho dos volumes: %1 KB</source>
        <translation>Volume size: %1 KB</translation>
    </message>
    <message>
        <source>Formato: %1</source>
        <translation>Format: %1</translation>
    </message>
    <message>
        <source>Compressão: %1 (zstd %2)</source>
        <translation>Compression: %1 (zstd %2)</translation>
    </message>
    <message>
        <source>Histórico: últimas %1, diárias %2, semanais %3, mensais %4</source>
        <translation>History: last %1, daily %2, weekly %3, monthly %4</translation>
    </message>
    <message>
        <source>Última execução: %1</source>
        <translation>Last run: %1</translation>
    </message>
    <message>
        <source>nunca...</source>
        <translation>never...</translation>
    </message>
    <message>
        <source>Secções: %1</source>
        <translation>Sections: %1</translation>
    </message>
    <message>
        <source>  %1  %2  incluir: %3  excluir: %4  ficheiros: %5  bytes: %6</source>
        <translation>  %1  %2  include: %3  exclude: %4  files: %5  bytes: %6</translation>
    </message>
    <message>
        <source>Total: %1, %2 bytes</source>
        <translation>Total: %1, %2 bytes</translation>
    </message>
    <message>
        <source>ficheiro</source>
        <translation>file</translation>
    </message>
    <message>
        <source>ficheiros</source>
        <translation>files</translation>
    </message>
</context>
<context>
    <name>TScheduledBackupView</name>
    <message>
        <source>%1 — sem ninguém para responder: a cópia é cancelada.</source>
        <translation>%1 — nobody is there to answer: the backup is cancelled.</translation>
    </message>
</context>
<context>
    <name>TTerminalBackupView</name>
    <message>
        <source>salvor-cli: a cópia não foi feita: a pasta desta secção não existe ou não pode ser lida:</source>
        <translation>salvor-cli: the backup was not made: this section&apos;s folder does not exist or cannot be read:</translation>
    </message>
    <message>
        <source>salvor-cli: a cópia não foi feita: as pastas destas secções não existem ou não podem ser lidas:</source>
        <translation>salvor-cli: the backup was not made: these sections&apos; folders do not exist or cannot be read:</translation>
    </message>
    <message>
        <source>(caminho vazio)</source>
        <translation>(empty path)</translation>
    </message>
    <message>
        <source>Com --allow-missing a cópia é feita sem elas.</source>
        <translation>With --allow-missing the backup is made without them.</translation>
    </message>
    <message>
        <source>ficheiro</source>
        <translation>file</translation>
    </message>
    <message>
        <source>ficheiros</source>
        <translation>files</translation>
    </message>
    <message>
        <source>salvor-cli: aviso: a pasta da secção não existe: %1</source>
        <translation>salvor-cli: warning: the section&apos;s folder does not exist: %1</translation>
    </message>
    <message>
        <source>salvor-cli: aviso: a pasta da secção não pode ser lida: %1</source>
        <translation>salvor-cli: warning: the section&apos;s folder cannot be read: %1</translation>
    </message>
    <message>
        <source>salvor-cli: aviso: %1</source>
        <translation>salvor-cli: warning: %1</translation>
    </message>
    <message>
        <source>A interromper: a cópia é cancelada...</source>
        <translation>Interrupting: the backup is cancelled...</translation>
    </message>
    <message>
        <source>faltam %1</source>
        <translation>%1 left</translation>
    </message>
</context>
<context>
    <name>TTerminalRestoreView</name>
    <message>
        <source>ficheiro</source>
        <translation>file</translation>
    </message>
    <message>
        <source>ficheiros</source>
        <translation>files</translation>
    </message>
    <message>
        <source>Introduza a diskette nº %1, por favor...</source>
        <translation>Insert diskette no. %1, please...</translation>
    </message>
    <message>
        <source>ficheiro no destino mais recente do que a cópia</source>
        <translation>file at the destination newer than its copy</translation>
    </message>
    <message>
        <source>ficheiros no destino mais recentes do que as cópias</source>
        <translation>files at the destination newer than their copies</translation>
    </message>
    <message>
        <source>%1: substituído (--overwrite-newer).</source>
        <translation>%1: replaced (--overwrite-newer).</translation>
    </message>
    <message>
        <source>%1: substituídos (--overwrite-newer).</source>
        <translation>%1: replaced (--overwrite-newer).</translation>
    </message>
    <message>
        <source>%1: mantido (--overwrite-newer substitui-o):</source>
        <translation>%1: kept (--overwrite-newer replaces it):</translation>
    </message>
    <message>
        <source>%1: mantidos (--overwrite-newer substitui-os):</source>
        <translation>%1: kept (--overwrite-newer replaces them):</translation>
    </message>
    <message>
        <source>  (e mais %1)</source>
        <translation>  (and %1 more)</translation>
    </message>
    <message>
        <source>A interromper: o ficheiro actual é terminado e a reposição cancelada...</source>
        <translation>Interrupting: the current file is finished and the restore cancelled...</translation>
    </message>
</context>
<context>
    <name>TerminalPrompt</name>
    <message>
        <source>Terminado</source>
        <translation>Finished</translation>
    </message>
    <message>
        <source>Cancelado</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>Geração de Volumes...</source>
        <translation>Making volumes...</translation>
    </message>
    <message>
        <source>Erro!</source>
        <translation>Error!</translation>
    </message>
    <message>
        <source>Reconstruindo dados</source>
        <translation>Rebuilding data</translation>
    </message>
    <message>
        <source>Secção %1 de %2</source>
        <translation>Section %1 of %2</translation>
    </message>
    <message>
        <source> [Enter = OK, c = Cancelar] </source>
        <translation> [Enter = OK, c = Cancel] </translation>
    </message>
    <message>
        <source>c,C</source>
        <extracomment>The answers that cancel, separated by commas (the letter of &quot;Cancelar&quot; in the prompt).</extracomment>
        <translation>c,C</translation>
    </message>
    <message>
        <source>Quer mesmo cancelar ? [s/n] </source>
        <translation>Do you really want to cancel? [y/n] </translation>
    </message>
    <message>
        <source>s,S,sim,Sim</source>
        <extracomment>The answers that mean yes, separated by commas (those the prompt&apos;s &quot;[s/n]&quot; offers).</extracomment>
        <translation>y,Y,yes,Yes</translation>
    </message>
</context>
<context>
    <name>VerifyCommand</name>
    <message>
        <source>Cancelado</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>OK: %1</source>
        <translation>OK: %1</translation>
    </message>
    <message>
        <source>volume verificado</source>
        <translation>volume checked</translation>
    </message>
    <message>
        <source>volumes verificados</source>
        <translation>volumes checked</translation>
    </message>
    <message>
        <source>ficheiro verificado</source>
        <translation>file checked</translation>
    </message>
    <message>
        <source>ficheiros verificados</source>
        <translation>files checked</translation>
    </message>
    <message>
        <source>ERRO: %1</source>
        <translation>ERROR: %1</translation>
    </message>
    <message>
        <source>problema</source>
        <translation>problem</translation>
    </message>
    <message>
        <source>problemas</source>
        <translation>problems</translation>
    </message>
</context>
<context>
    <name>salvor-cli</name>
    <message>
        <source>Salvor 6.0 - cópias de segurança</source>
        <translation>Salvor 6.0 - backups</translation>
    </message>
    <message>
        <source>utilização: salvor-cli COMANDO ...</source>
        <translation>usage: salvor-cli COMMAND ...</translation>
    </message>
    <message>
        <source>Códigos de saída: 0 feito (&quot;Terminado&quot;), 1 erro, 2 utilização errada, 3 cancelado.</source>
        <translation>Exit codes: 0 done, 1 error, 2 wrong usage, 3 cancelled.</translation>
    </message>
    <message>
        <source>salvor-cli: comando desconhecido &apos;%1&apos;</source>
        <translation>salvor-cli: unknown command &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Palavra-passe de uma definição cifrada: a primeira linha do ficheiro de --password-file, senão do ficheiro que a variável SALVOR_PASSWORD_FILE nomeia, senão a do porta-chaves, senão perguntada no terminal.</source>
        <translation>Password of an encrypted definition: the first line of the --password-file file, else of the file that the variable SALVOR_PASSWORD_FILE names, else the keyring&apos;s, else asked on the terminal.</translation>
    </message>
</context>
</TS>
