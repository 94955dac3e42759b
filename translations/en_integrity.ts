<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt_PT">
<context>
    <name>ArchiveIdentity</name>
    <message>
        <source>Cabeçalho do arquivo truncado.</source>
        <translation>Archive header truncated.</translation>
    </message>
    <message>
        <source>O ficheiro não é um arquivo de seguranças.</source>
        <translation>The file is not a backup archive.</translation>
    </message>
    <message>
        <source>%1 não pertence a esta cópia (o volume 1 e o outro ficheiro da cópia concordam entre si, não com ele): não foi usado.</source>
        <translation>%1 does not belong to this backup (volume 1 and the backup&apos;s other file agree with each other, not with it): it was not used.</translation>
    </message>
    <message>
        <source>%1 não pertence a esta cópia, ou o início do volume 1 está danificado (nenhum outro ficheiro da cópia diz qual dos dois): não foi usado.</source>
        <translation>%1 does not belong to this backup, or the start of volume 1 is damaged (no other file of the backup tells which): it was not used.</translation>
    </message>
</context>
<context>
    <name>ArchiveVersions</name>
    <message>
        <source>não é uma cópia</source>
        <translation>not a backup</translation>
    </message>
    <message>
        <source>cópia de outra definição (etiqueta %1)</source>
        <translation>backup of another definition (label %1)</translation>
    </message>
    <message>
        <source>cópia sem manifesto cuja etiqueta não se lê inteira (%1): pode ser de outra definição</source>
        <translation>backup without a manifest whose label cannot be read whole (%1): it may belong to another definition</translation>
    </message>
    <message>
        <source>o manifesto não conta os volumes da cópia</source>
        <translation>the manifest does not count the backup&apos;s volumes</translation>
    </message>
    <message>
        <source>falta o volume %1</source>
        <translation>volume %1 is missing</translation>
    </message>
    <message>
        <source>o tamanho dos volumes não é o da cópia</source>
        <translation>the size of the volumes is not the backup&apos;s</translation>
    </message>
    <message>
        <source>falta o primeiro volume</source>
        <translation>the first volume is missing</translation>
    </message>
    <message>
        <source>cópia cifrada sem manifesto</source>
        <translation>encrypted backup without a manifest</translation>
    </message>
</context>
<context>
    <name>CheckFile</name>
    <message>
        <source>O ficheiro de verificação %1 está danificado: %2.</source>
        <translation>The check file %1 is damaged: %2.</translation>
    </message>
    <message>
        <source>termina antes do fim</source>
        <translation>it ends too soon</translation>
    </message>
    <message>
        <source>secção negativa</source>
        <translation>negative section</translation>
    </message>
    <message>
        <source>nome demasiado longo</source>
        <translation>name too long</translation>
    </message>
    <message>
        <source>bytes a mais no fim</source>
        <translation>extra bytes at the end</translation>
    </message>
    <message>
        <source>número de ficheiros impossível</source>
        <translation>impossible number of files</translation>
    </message>
    <message>
        <source>a lista de ficheiros não se lê (%1)</source>
        <translation>the file list cannot be read (%1)</translation>
    </message>
    <message>
        <source>a lista de ficheiros não tem o comprimento registado</source>
        <translation>the file list does not have the recorded length</translation>
    </message>
    <message>
        <source>O ficheiro de verificação %1 está vazio.</source>
        <translation>The check file %1 is empty.</translation>
    </message>
    <message>
        <source>não é um ficheiro de verificação</source>
        <translation>not a check file</translation>
    </message>
    <message>
        <source>o seu próprio código de verificação não confere</source>
        <translation>its own checksum does not match</translation>
    </message>
    <message>
        <source>versão desconhecida</source>
        <translation>unknown version</translation>
    </message>
    <message>
        <source>versão de arquivo desconhecida</source>
        <translation>unknown archive version</translation>
    </message>
    <message>
        <source>tamanho de bloco desconhecido</source>
        <translation>unknown block size</translation>
    </message>
    <message>
        <source>número de volumes impossível</source>
        <translation>impossible number of volumes</translation>
    </message>
    <message>
        <source>tamanho de volume negativo</source>
        <translation>negative volume size</translation>
    </message>
    <message>
        <source>é grande demais</source>
        <translation>it is too large</translation>
    </message>
    <message>
        <source>O ficheiro de verificação %1</source>
        <translation>The check file %1</translation>
    </message>
    <message>
        <source>o ficheiro de verificação %1 tem o comprimento desta cópia mas é de outra com a mesma etiqueta, ou o catálogo do volume 1 foi danificado desde então</source>
        <translation>the check file %1 has this backup&apos;s length but belongs to another one with the same label, or the catalogue of volume 1 has been damaged since</translation>
    </message>
</context>
<context>
    <name>DateRoutines</name>
    <message>
        <source>Janeiro</source>
        <translation>January</translation>
    </message>
    <message>
        <source>Fevereiro</source>
        <translation>February</translation>
    </message>
    <message>
        <source>Março</source>
        <translation>March</translation>
    </message>
    <message>
        <source>Abril</source>
        <translation>April</translation>
    </message>
    <message>
        <source>Maio</source>
        <translation>May</translation>
    </message>
    <message>
        <source>Junho</source>
        <translation>June</translation>
    </message>
    <message>
        <source>Julho</source>
        <translation>July</translation>
    </message>
    <message>
        <source>Agosto</source>
        <translation>August</translation>
    </message>
    <message>
        <source>Setembro</source>
        <translation>September</translation>
    </message>
    <message>
        <source>Outubro</source>
        <translation>October</translation>
    </message>
    <message>
        <source>Novembro</source>
        <translation>November</translation>
    </message>
    <message>
        <source>Dezembro</source>
        <translation>December</translation>
    </message>
    <message>
        <source>Domingo</source>
        <translation>Sunday</translation>
    </message>
    <message>
        <source>Segunda</source>
        <translation>Monday</translation>
    </message>
    <message>
        <source>Terça</source>
        <translation>Tuesday</translation>
    </message>
    <message>
        <source>Quarta</source>
        <translation>Wednesday</translation>
    </message>
    <message>
        <source>Quinta</source>
        <translation>Thursday</translation>
    </message>
    <message>
        <source>Sexta</source>
        <translation>Friday</translation>
    </message>
    <message>
        <source>Sábado</source>
        <translation>Saturday</translation>
    </message>
</context>
<context>
    <name>DefinitionHistory</name>
    <message>
        <source>Uma definição em disquetes guarda uma só cópia.</source>
        <translation>A definition on diskettes keeps only one backup.</translation>
    </message>
    <message>
        <source>mais recente</source>
        <translation>newest</translation>
    </message>
    <message>
        <source>últimas</source>
        <translation>last</translation>
    </message>
    <message>
        <source>diária</source>
        <translation>daily</translation>
    </message>
    <message>
        <source>semanal</source>
        <translation>weekly</translation>
    </message>
    <message>
        <source>mensal</source>
        <translation>monthly</translation>
    </message>
    <message>
        <source>fora da regra</source>
        <translation>outside the rule</translation>
    </message>
    <message>
        <source>guarda conteúdos de outras</source>
        <translation>holds contents of others</translation>
    </message>
</context>
<context>
    <name>DestinationLock</name>
    <message>
        <source>processo %1, %2, desde %3</source>
        <translation>process %1, %2, since %3</translation>
    </message>
    <message>
        <source>Outra definição com a mesma etiqueta e o mesmo destino está a ser executada (%1).</source>
        <translation>Another definition with the same label and destination is running (%1).</translation>
    </message>
    <message>
        <source>Esta definição já está a ser executada (%1).</source>
        <translation>This definition is already running (%1).</translation>
    </message>
</context>
<context>
    <name>ErrorExplanation</name>
    <message>
        <source>Erro de leitura ou escrita no disco.</source>
        <translation>Read or write error on the disk.</translation>
    </message>
    <message>
        <source>O disco só permite leitura.</source>
        <translation>The disk is read-only.</translation>
    </message>
    <message>
        <source>A quota de disco do utilizador esgotou-se.</source>
        <translation>The user&apos;s disk quota is used up.</translation>
    </message>
    <message>
        <source>O nome ou o caminho é demasiado longo.</source>
        <translation>The name or the path is too long.</translation>
    </message>
    <message>
        <source>O ficheiro ou a pasta não existe.</source>
        <translation>The file or folder does not exist.</translation>
    </message>
    <message>
        <source>O nome do ficheiro não é válido (demasiado longo, ou com caracteres que não servem).</source>
        <translation>The file name is not valid (too long, or with characters that cannot be used).</translation>
    </message>
    <message>
        <source>Há demasiados ficheiros abertos.</source>
        <translation>Too many files are open.</translation>
    </message>
    <message>
        <source>Sem permissão para usar o ficheiro.</source>
        <translation>No permission to use the file.</translation>
    </message>
    <message>
        <source>Sem permissão para ler %1.</source>
        <translation>No permission to read %1.</translation>
    </message>
    <message>
        <source>Sem permissão para escrever em %1.</source>
        <translation>No permission to write to %1.</translation>
    </message>
    <message>
        <source>O arquivo está incompleto ou danificado.</source>
        <translation>The archive is incomplete or damaged.</translation>
    </message>
    <message>
        <source>Disco cheio.</source>
        <translation>The disk is full.</translation>
    </message>
    <message>
        <source>Erro do disco ao ler ou escrever o ficheiro.</source>
        <translation>Disk error while reading or writing the file.</translation>
    </message>
    <message>
        <source>Não foi possível guardar o ficheiro.</source>
        <translation>The file could not be saved.</translation>
    </message>
</context>
<context>
    <name>Keyring</name>
    <message>
        <source>Salvor: palavra-passe de %1</source>
        <translation>Salvor: password of %1</translation>
    </message>
</context>
<context>
    <name>NeededSets</name>
    <message>
        <source>a tabela de conjuntos de %1 não se lê: nenhuma cópia anterior foi apagada</source>
        <translation>the set table of %1 cannot be read: no earlier backup was deleted</translation>
    </message>
    <message>
        <source>novos: %1</source>
        <translation>new: %1</translation>
    </message>
    <message>
        <source>; precisa de: %1</source>
        <translation>; needs: %1</translation>
    </message>
    <message>
        <source>; faltam %1 cópias de que precisa: os ficheiros guardados nelas não se repõem</source>
        <translation>; %1 backups it needs are missing: the files kept in them cannot be restored</translation>
    </message>
</context>
<context>
    <name>PasswordChange</name>
    <message>
        <source>A palavra-passe não pode ser vazia.</source>
        <translation>The password cannot be empty.</translation>
    </message>
    <message>
        <source>Os conjuntos de %1 não têm todos a mesma chave: %2 tem outra. Nada foi mudado.</source>
        <translation>The sets in %1 do not all have the same key: %2 has another. Nothing was changed.</translation>
    </message>
</context>
<context>
    <name>PasswordFile</name>
    <message>
        <source>O ficheiro da palavra-passe não existe: %1</source>
        <translation>The password file does not exist: %1</translation>
    </message>
    <message>
        <source>O ficheiro da palavra-passe não pode ser lido (acesso negado): %1</source>
        <translation>The password file cannot be read (access denied): %1</translation>
    </message>
    <message>
        <source>O ficheiro da palavra-passe não pode ser lido (%1): %2</source>
        <translation>The password file cannot be read (%1): %2</translation>
    </message>
    <message>
        <source>O ficheiro da palavra-passe é uma pasta: %1</source>
        <translation>The password file is a folder: %1</translation>
    </message>
    <message>
        <source>A primeira linha do ficheiro da palavra-passe tem mais de %1 bytes: %2</source>
        <translation>The first line of the password file is longer than %1 bytes: %2</translation>
    </message>
    <message>
        <source>O ficheiro da palavra-passe está vazio: %1</source>
        <translation>The password file is empty: %1</translation>
    </message>
</context>
<context>
    <name>Prune</name>
    <message>
        <source>deixado como está (incompleto): %1: %2</source>
        <translation>left as it is (incomplete): %1: %2</translation>
    </message>
    <message>
        <source>a cópia mais recente %1 (%2) é anterior a %3 (%4): o relógio deste computador está atrasado; nenhuma cópia anterior foi apagada</source>
        <translation>the newest backup %1 (%2) is older than %3 (%4): this computer&apos;s clock is behind; no earlier backup was deleted</translation>
    </message>
    <message>
        <source>não foi possível apagar %1: %2</source>
        <translation>could not delete %1: %2</translation>
    </message>
    <message>
        <source>; não foi possível repor %1 (está em %2): %3</source>
        <translation>; could not put %1 back (it is at %2): %3</translation>
    </message>
    <message>
        <source>; a cópia %1 foi mantida</source>
        <translation>; the backup %1 was kept</translation>
    </message>
    <message>
        <source>não foi possível apagar %1 (posto em %2): %3; a cópia %4 já foi retirada e o ficheiro será apagado na próxima cópia</source>
        <translation>could not delete %1 (moved to %2): %3; the backup %4 has already been taken out and the file will be deleted at the next backup</translation>
    </message>
    <message>
        <source>A cópia mais recente, %1, está danificada (%2): nenhuma cópia anterior foi apagada, todas foram mantidas.</source>
        <translation>The newest backup, %1, is damaged (%2): no earlier backup was deleted, all were kept.</translation>
    </message>
    <message>
        <source>a cópia mais recente não foi verificada: nenhuma cópia anterior foi apagada</source>
        <translation>the newest backup was not verified: no earlier backup was deleted</translation>
    </message>
</context>
<context>
    <name>RcloneDestination</name>
    <message>
        <source>O destino %1 não é da forma rclone:REMOTO:caminho.</source>
        <translation>The destination %1 is not of the form rclone:REMOTE:path.</translation>
    </message>
    <message>
        <source>O destino %1 não é da forma rclone:REMOTO:caminho (falta &apos;:&apos; depois do nome do remoto).</source>
        <translation>The destination %1 is not of the form rclone:REMOTE:path (&apos;:&apos; is missing after the remote&apos;s name).</translation>
    </message>
    <message>
        <source>O destino %1 não diz o nome do remoto do rclone.</source>
        <translation>The destination %1 does not give the name of the rclone remote.</translation>
    </message>
    <message>
        <source>O nome de remoto &quot;%1&quot; não é aceite pelo rclone: só letras, algarismos, _ - . + @ e espaços, sem começar por - nem por espaço e sem acabar em espaço.</source>
        <translation>rclone does not accept the remote name &quot;%1&quot;: only letters, digits, _ - . + @ and spaces, not starting with - or a space and not ending with a space.</translation>
    </message>
    <message>
        <source>O caminho do destino %1 tem caracteres de controlo.</source>
        <translation>The path of the destination %1 has control characters.</translation>
    </message>
</context>
<context>
    <name>RecoveryFile</name>
    <message>
        <source>O ficheiro de recuperação %1 está danificado: %2.</source>
        <translation>The recovery file %1 is damaged: %2.</translation>
    </message>
    <message>
        <source>O ficheiro de recuperação %1 está vazio.</source>
        <translation>The recovery file %1 is empty.</translation>
    </message>
    <message>
        <source>termina antes do fim</source>
        <translation>it ends too soon</translation>
    </message>
    <message>
        <source>não é um ficheiro de recuperação</source>
        <translation>not a recovery file</translation>
    </message>
    <message>
        <source>versão desconhecida</source>
        <translation>unknown version</translation>
    </message>
    <message>
        <source>versão de arquivo desconhecida</source>
        <translation>unknown archive version</translation>
    </message>
    <message>
        <source>tamanho de bloco desconhecido</source>
        <translation>unknown block size</translation>
    </message>
    <message>
        <source>percentagem impossível</source>
        <translation>impossible percentage</translation>
    </message>
    <message>
        <source>número de volumes impossível</source>
        <translation>impossible number of volumes</translation>
    </message>
    <message>
        <source>tamanho de volume impossível</source>
        <translation>impossible volume size</translation>
    </message>
    <message>
        <source>forma do código impossível</source>
        <translation>impossible code shape</translation>
    </message>
    <message>
        <source>bytes a mais no fim</source>
        <translation>extra bytes at the end</translation>
    </message>
    <message>
        <source>o seu próprio código de verificação não confere</source>
        <translation>its own checksum does not match</translation>
    </message>
    <message>
        <source>O ficheiro de recuperação %1 não pode ser lido.</source>
        <translation>The recovery file %1 cannot be read.</translation>
    </message>
    <message>
        <source>O ficheiro de recuperação %1</source>
        <translation>The recovery file %1</translation>
    </message>
</context>
<context>
    <name>RecoveryFileCheck</name>
    <message>
        <source>O ficheiro de recuperação %1 está danificado: %2 bloco de recuperação não confere com o seu código de verificação.</source>
        <translation>The recovery file %1 is damaged: %2 recovery block does not match its checksum.</translation>
    </message>
    <message>
        <source>O ficheiro de recuperação %1 está danificado: %2 blocos de recuperação não conferem com o seu código de verificação.</source>
        <translation>The recovery file %1 is damaged: %2 recovery blocks do not match their checksums.</translation>
    </message>
    <message>
        <source>%1: %2: os dados de recuperação não puderam ser verificados.</source>
        <translation>%1: %2: the recovery data could not be verified.</translation>
    </message>
    <message>
        <source>%1 O arquivo em si está intacto, mas os dados de recuperação estão danificados e devem ser gravados de novo por uma nova cópia.</source>
        <translation>%1 The archive itself is intact, but the recovery data is damaged and must be written again by a new backup.</translation>
    </message>
    <message>
        <source>%1 O arquivo em si está intacto, mas os dados de recuperação não lhe servem e devem ser gravados de novo por uma nova cópia.</source>
        <translation>%1 The archive itself is intact, but the recovery data does not fit it and must be written again by a new backup.</translation>
    </message>
    <message>
        <source>%1 Os dados de recuperação também estão danificados e devem ser gravados de novo por uma nova cópia.</source>
        <translation>%1 The recovery data is damaged too and must be written again by a new backup.</translation>
    </message>
    <message>
        <source>%1 Os dados de recuperação não lhe servem e devem ser gravados de novo por uma nova cópia.</source>
        <translation>%1 The recovery data does not fit it and must be written again by a new backup.</translation>
    </message>
</context>
<context>
    <name>RecoveryRepair</name>
    <message>
        <source> e </source>
        <translation> and </translation>
    </message>
    <message>
        <source>%1 (em falta)</source>
        <translation>%1 (missing)</translation>
    </message>
    <message>
        <source>o volume %1</source>
        <translation>volume %1</translation>
    </message>
    <message>
        <source>os volumes %1</source>
        <translation>volumes %1</translation>
    </message>
    <message>
        <source>Não há ficheiro de recuperação: %1 não foi encontrado.</source>
        <translation>There is no recovery file: %1 was not found.</translation>
    </message>
    <message>
        <source>reparar esta cópia</source>
        <translation>repair this backup</translation>
    </message>
    <message>
        <source>reconstruir %1</source>
        <translation>rebuild %1</translation>
    </message>
    <message>
        <source>perdeu-se %1 bloco de 4 KiB e falta %2 bloco</source>
        <translation>%1 block of 4 KiB was lost and %2 block is missing</translation>
    </message>
    <message>
        <source>perdeu-se %1 bloco de 4 KiB e faltam %2 blocos</source>
        <translation>%1 block of 4 KiB was lost and %2 blocks are missing</translation>
    </message>
    <message>
        <source>perderam-se %1 blocos de 4 KiB e falta %2 bloco</source>
        <translation>%1 blocks of 4 KiB were lost and %2 block is missing</translation>
    </message>
    <message>
        <source>perderam-se %1 blocos de 4 KiB e faltam %2 blocos</source>
        <translation>%1 blocks of 4 KiB were lost and %2 blocks are missing</translation>
    </message>
    <message>
        <source>Os dados de recuperação (%1 %) de %2 não chegam para %3: %4 além dos que se podem reconstruir. Nada foi alterado.</source>
        <translation>The recovery data (%1 %) of %2 is not enough to %3: %4 beyond those that can be rebuilt. Nothing was changed.</translation>
    </message>
    <message>
        <source>O ficheiro de recuperação %1 não reconstrói os blocos perdidos. Nada foi alterado.</source>
        <translation>The recovery file %1 does not rebuild the lost blocks. Nothing was changed.</translation>
    </message>
    <message>
        <source>Reconstruído o volume %1, que faltava: %2</source>
        <translation>Rebuilt volume %1, which was missing: %2</translation>
    </message>
    <message>
        <source>Reparado o volume %1: %2 (%3)</source>
        <translation>Repaired volume %1: %2 (%3)</translation>
    </message>
    <message>
        <source>bloco reconstruído</source>
        <translation>block rebuilt</translation>
    </message>
    <message>
        <source>blocos reconstruídos</source>
        <translation>blocks rebuilt</translation>
    </message>
    <message>
        <source>Os dados de recuperação desta cópia estão na diskette de recuperação (e em %1): copie os ficheiros de todas as diskettes e os dela para uma pasta e repare-a aí com salvor-cli repair PASTA/%2</source>
        <translation>This backup&apos;s recovery data is on the recovery diskette (and in %1): copy the files of all the diskettes and its own into one folder and repair the backup there with salvor-cli repair FOLDER/%2</translation>
    </message>
    <message>
        <source>Os dados de recuperação podem reparar esta cópia: %1</source>
        <translation>The recovery data can repair this backup: %1</translation>
    </message>
</context>
<context>
    <name>RunLog</name>
    <message>
        <source>Terminado</source>
        <translation>Finished</translation>
    </message>
    <message>
        <source>Erro!</source>
        <translation>Error!</translation>
    </message>
    <message>
        <source>Cancelado</source>
        <translation>Cancelled</translation>
    </message>
</context>
<context>
    <name>SafeDirectory</name>
    <message>
        <source>o caminho passa por uma ligação simbólica: %1</source>
        <translation>the path goes through a symbolic link: %1</translation>
    </message>
</context>
<context>
    <name>ScheduleDefinition</name>
    <message>
        <source>O programa salvor-cli, que faz as cópias agendadas, não foi encontrado.</source>
        <translation>The program salvor-cli, which makes the scheduled backups, was not found.</translation>
    </message>
    <message>
        <source>Uma cópia para diskettes não pode ser agendada: cada diskette tem de ser introduzida à mão.</source>
        <translation>A backup to diskettes cannot be scheduled: each diskette has to be inserted by hand.</translation>
    </message>
    <message>
        <source>O ficheiro de definição não existe: %1</source>
        <translation>The definition file does not exist: %1</translation>
    </message>
    <message>
        <source>A definição %1 está cifrada: uma cópia agendada precisa da palavra-passe no porta-chaves ou de um ficheiro com ela (--password-file FICHEIRO).</source>
        <translation>The definition %1 is encrypted: a scheduled backup needs its password in the keyring or a file holding it (--password-file FILE).</translation>
    </message>
    <message>
        <source>Este caminho não pode ser agendado: %1</source>
        <translation>This path cannot be scheduled: %1</translation>
    </message>
    <message>
        <source>A definição %1 está cifrada e é agendada pelo cron, cujas execuções não chegam ao porta-chaves: dê um ficheiro com a palavra-passe (--password-file FICHEIRO).</source>
        <translation>The definition %1 is encrypted and scheduled by cron, whose runs cannot reach the keyring: give a file holding the password (--password-file FILE).</translation>
    </message>
</context>
<context>
    <name>ScheduleRows</name>
    <message>
        <source>nunca</source>
        <translation>never</translation>
    </message>
</context>
<context>
    <name>ScheduleService</name>
    <message>
        <source>o gestor de serviços do utilizador (systemctl --user) não responde: abra a definição no editor e grave-a para a agendar no cron</source>
        <translation>the user&apos;s service manager (systemctl --user) does not answer: open the definition in the editor and save it to schedule it in cron</translation>
    </message>
    <message>
        <source>o gestor de serviços do utilizador (systemctl --user) não responde: abra uma sessão com o systemd, ou inicie o cron com %1 e grave a definição de novo no editor</source>
        <translation>the user&apos;s service manager (systemctl --user) does not answer: start a session with systemd, or start cron with %1 and save the definition again in the editor</translation>
    </message>
    <message>
        <source>o gestor de serviços do utilizador (systemctl --user) não responde: abra uma sessão com o systemd, ou instale o cron com %1 e grave a definição de novo no editor</source>
        <translation>the user&apos;s service manager (systemctl --user) does not answer: start a session with systemd, or install cron with %1 and save the definition again in the editor</translation>
    </message>
    <message>
        <source>o cron não está instalado: instale o cron com %1</source>
        <translation>cron is not installed: install it with %1</translation>
    </message>
    <message>
        <source>o serviço cron não está a correr: inicie-o com %1</source>
        <translation>the cron service is not running: start it with %1</translation>
    </message>
    <message>
        <source>não há serviço de agendamento: instale o cron com %1</source>
        <translation>there is no scheduling service: install cron with %1</translation>
    </message>
    <message>
        <source>não vai correr: %1</source>
        <translation>will not run: %1</translation>
    </message>
</context>
<context>
    <name>ScheduleStatus</name>
    <message>
        <source>A cópia só é feita quando pedida.</source>
        <translation>The backup is made only when asked for.</translation>
    </message>
    <message>
        <source>Próxima execução: %1 (passa para o cron ao gravar)</source>
        <translation>Next run: %1 (moves to cron when saved)</translation>
    </message>
    <message>
        <source>Próxima execução: %1 (instalado ao gravar)</source>
        <translation>Next run: %1 (installed when saved)</translation>
    </message>
    <message>
        <source>Próxima execução: %1</source>
        <translation>Next run: %1</translation>
    </message>
</context>
<context>
    <name>SetCheck</name>
    <message>
        <source>o catálogo não confere com o ficheiro de verificação</source>
        <translation>the catalogue does not match the check file</translation>
    </message>
</context>
<context>
    <name>TRcloneRemote</name>
    <message>
        <source>O rclone deu uma resposta grande demais.</source>
        <translation>rclone gave an answer that is too large.</translation>
    </message>
    <message>
        <source>O rclone não está instalado (pacote rclone).</source>
        <translation>rclone is not installed (package rclone).</translation>
    </message>
    <message>
        <source>O rclone não deu a lista dos remotos: %1</source>
        <translation>rclone did not give the list of remotes: %1</translation>
    </message>
    <message>
        <source>não respondeu</source>
        <translation>did not answer</translation>
    </message>
    <message>
        <source>o rclone não está instalado (pacote rclone)</source>
        <translation>rclone is not installed (package rclone)</translation>
    </message>
    <message>
        <source>não respondeu durante %1 segundos</source>
        <translation>did not answer for %1 seconds</translation>
    </message>
    <message>
        <source>o rclone terminou pelo sinal %1</source>
        <translation>rclone ended by signal %1</translation>
    </message>
    <message>
        <source>o rclone terminou com o código %1</source>
        <translation>rclone ended with code %1</translation>
    </message>
    <message>
        <source>Não foi possível listar o remoto %1: %3</source>
        <translation>The remote %1 could not be listed: %3</translation>
    </message>
    <message>
        <source>O remoto %1 não dá o tamanho de %2.</source>
        <translation>The remote %1 does not give the size of %2.</translation>
    </message>
    <message>
        <source>O rclone deu uma resposta que não se entende ao listar o remoto %1.</source>
        <translation>rclone gave an answer that cannot be understood when listing the remote %1.</translation>
    </message>
    <message>
        <source>Não foi possível consultar %2 no remoto %1: %3</source>
        <translation>%2 on the remote %1 could not be looked up: %3</translation>
    </message>
    <message>
        <source>%2 no remoto %1 é uma pasta, não um ficheiro.</source>
        <translation>%2 on the remote %1 is a folder, not a file.</translation>
    </message>
    <message>
        <source>O rclone deu uma resposta que não se entende sobre %2 no remoto %1.</source>
        <translation>rclone gave an answer that cannot be understood about %2 on the remote %1.</translation>
    </message>
    <message>
        <source>Não foi possível saber o que o remoto %1 oferece: %3</source>
        <translation>What the remote %1 offers could not be learnt: %3</translation>
    </message>
    <message>
        <source>O rclone deu uma resposta que não se entende sobre o remoto %1.</source>
        <translation>rclone gave an answer that cannot be understood about the remote %1.</translation>
    </message>
    <message>
        <source>Não foi possível ler %2 do remoto %1: posição fora do alcance.</source>
        <translation>%2 could not be read from the remote %1: position out of range.</translation>
    </message>
    <message>
        <source>O remoto %1 deu mais bytes do que os pedidos ao ler %2.</source>
        <translation>The remote %1 gave more bytes than asked for when reading %2.</translation>
    </message>
    <message>
        <source>Não foi possível ler %2 do remoto %1: %3</source>
        <translation>%2 could not be read from the remote %1: %3</translation>
    </message>
    <message>
        <source>A leitura de %2 do remoto %1 ficou incompleta: vieram %3 de %4 bytes.</source>
        <translation>The read of %2 from the remote %1 was incomplete: %3 of %4 bytes came.</translation>
    </message>
    <message>
        <source>Não foi possível enviar %2 para o remoto %1: %3</source>
        <translation>%2 could not be sent to the remote %1: %3</translation>
    </message>
    <message>
        <source>Depois de enviado, %2 não está no remoto %1.</source>
        <translation>Once sent, %2 is not on the remote %1.</translation>
    </message>
    <message>
        <source>O envio de %2 para o remoto %1 não confere: o remoto tem %3 bytes, o ficheiro local %4.</source>
        <translation>The upload of %2 to the remote %1 does not check: the remote has %3 bytes, the local file %4.</translation>
    </message>
    <message>
        <source>O envio de %2 para o remoto %1 não confere: o resumo %3 do remoto difere do do ficheiro local.</source>
        <translation>The upload of %2 to the remote %1 does not check: the remote's %3 digest differs from the local file's.</translation>
    </message>
    <message>
        <source>O envio de %2 para o remoto %1 não confere: %3</source>
        <translation>The upload of %2 to the remote %1 does not check: %3</translation>
    </message>
    <message>
        <source>o que o remoto %1 devolve de %2 difere do ficheiro local.</source>
        <translation>what the remote %1 gives back of %2 differs from the local file.</translation>
    </message>
    <message>
        <source>Não foi possível mudar o nome de %2 para %3 no remoto %1: %4</source>
        <translation>%2 could not be renamed to %3 on the remote %1: %4</translation>
    </message>
    <message>
        <source>Não foi possível apagar %2 do remoto %1: %3</source>
        <translation>%2 could not be deleted from the remote %1: %3</translation>
    </message>
    <message>
        <source>Nome de objecto inválido no remoto %1: &quot;%2&quot;.</source>
        <translation>Invalid object name on the remote %1: &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>O objecto %2 não existe no remoto %1.</source>
        <translation>The object %2 does not exist on the remote %1.</translation>
    </message>
    <message>
        <source>O objecto %2 do remoto %1 é mais curto do que devia: tem %3 bytes, e foram pedidos %4 a partir de %5.</source>
        <translation>The object %2 of the remote %1 is shorter than it should be: it has %3 bytes, and %4 were asked for from %5.</translation>
    </message>
</context>
<context>
    <name>TRunMeter</name>
    <message>
        <source>item deixado de fora.</source>
        <translation>item left out.</translation>
    </message>
    <message>
        <source>itens deixados de fora.</source>
        <translation>items left out.</translation>
    </message>
    <message>
        <source>%1 MB/s, faltam %2</source>
        <translation>%1 MB/s, %2 left</translation>
    </message>
    <message>
        <source>%1, %2 lidos, %3 escritos%4, %5, %6</source>
        <translation>%1, %2 read, %3 written%4, %5, %6</translation>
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
    <name>TSchedule</name>
    <message>
        <source>seg</source>
        <translation>Mon</translation>
    </message>
    <message>
        <source>ter</source>
        <translation>Tue</translation>
    </message>
    <message>
        <source>qua</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>qui</source>
        <translation>Thu</translation>
    </message>
    <message>
        <source>sex</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>sáb</source>
        <translation>Sat</translation>
    </message>
    <message>
        <source>dom</source>
        <translation>Sun</translation>
    </message>
    <message>
        <source>nunca</source>
        <translation>never</translation>
    </message>
    <message>
        <source>diariamente às %1</source>
        <translation>daily at %1</translation>
    </message>
    <message>
        <source>semanalmente, %1 às %2</source>
        <translation>weekly, %1 at %2</translation>
    </message>
    <message>
        <source>mensalmente, dia %1 às %2</source>
        <translation>monthly, on day %1 at %2</translation>
    </message>
</context>
<context>
    <name>TScheduler</name>
    <message>
        <source>sem resposta</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>estado %1</source>
        <translation>status %1</translation>
    </message>
    <message>
        <source>O agendamento falhou: %1: %2</source>
        <translation>Scheduling failed: %1: %2</translation>
    </message>
    <message>
        <source>Não foi possível ler o crontab: %1</source>
        <translation>Could not read the crontab: %1</translation>
    </message>
    <message>
        <source>Não foi possível gravar o crontab: %1</source>
        <translation>Could not write the crontab: %1</translation>
    </message>
    <message>
        <source>Agendamento inválido: %1</source>
        <translation>Invalid schedule: %1</translation>
    </message>
    <message>
        <source>Este caminho não pode ser agendado: %1</source>
        <translation>This path cannot be scheduled: %1</translation>
    </message>
    <message>
        <source>Não há serviço de agendamento: nem o gestor de serviços do utilizador (systemctl --user) nem o crontab estão disponíveis.</source>
        <translation>There is no scheduling service: neither the user&apos;s service manager (systemctl --user) nor crontab is available.</translation>
    </message>
</context>
<context>
    <name>VolumeDigests</name>
    <message>
        <source>Volume %1 (%2) danificado: tem %3 bytes, o ficheiro de verificação regista %4</source>
        <translation>Volume %1 (%2) damaged: it has %3 bytes, the check file records %4</translation>
    </message>
    <message>
        <source>Volume %1 (%2) danificado: o código de verificação não confere</source>
        <translation>Volume %1 (%2) damaged: the checksum does not match</translation>
    </message>
    <message>
        <source>Volume %1 (%2) ilegível: %3</source>
        <translation>Volume %1 (%2) unreadable: %3</translation>
    </message>
</context>
</TS>
