<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt_PT">
<context>
    <name>ListEntry</name>
    <message>
        <source>(data inválida)</source>
        <translation>(invalid date)</translation>
    </message>
    <message>
        <source>nunca...</source>
        <translation>never...</translation>
    </message>
    <message>
        <source>&lt;sem titulo&gt;</source>
        <translation>&lt;no title&gt;</translation>
    </message>
    <message>
        <source>&lt;autor nao especificado&gt;</source>
        <translation>&lt;author not specified&gt;</translation>
    </message>
    <message>
        <source>Ainda não há cópias recentes: para repor uma cópia, escolha-a com &quot;Outro...&quot;.</source>
        <translation>There are no recent backups yet: to restore a backup, choose it with &quot;Other...&quot;.</translation>
    </message>
    <message>
        <source>Escolha primeiro, na lista, a cópia a repor.</source>
        <translation>First choose, in the list, the backup to restore.</translation>
    </message>
    <message>
        <source>(ficheiro em falta)</source>
        <translation>(file missing)</translation>
    </message>
</context>
<context>
    <name>NewDefinition</name>
    <message>
        <source>Novo backup</source>
        <translation>New backup</translation>
    </message>
</context>
<context>
    <name>ScheduleLines</name>
    <message>
        <source>Cancelado - %1</source>
        <translation>Cancelled - %1</translation>
    </message>
</context>
<context>
    <name>TMessageBox</name>
    <message>
        <source>Informação</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Confirmação</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>Aviso</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>TRunPanel</name>
    <message>
        <source>Informação</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Progresso</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>Secção</source>
        <translation>Section</translation>
    </message>
    <message>
        <source>Detalhes</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Secções</source>
        <translation>Sections</translation>
    </message>
    <message>
        <source>Ficheiro actual</source>
        <translation>Current file</translation>
    </message>
    <message>
        <source>%1 de %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>&amp;Detalhes</source>
        <translation>&amp;Details</translation>
    </message>
    <message>
        <source>Quer mesmo cancelar ?</source>
        <translation>Do you really want to cancel?</translation>
    </message>
    <message>
        <source>Quer mesmo interromper ?</source>
        <translation>Do you really want to interrupt?</translation>
    </message>
</context>
<context>
    <name>salvor</name>
    <message>
        <source>Utilização: salvor [FICHEIRO.ZPV | FICHEIRO.ZDF]
            salvor --restore PRIMEIRO_VOLUME.ZPV
            salvor --backup DEFINICAO.ZDF
Sem argumentos abre a janela principal.
</source>
        <translation>Usage: salvor [FILE.ZPV | FILE.ZDF]
       salvor --restore FIRST_VOLUME.ZPV
       salvor --backup DEFINITION.ZDF
With no arguments it opens the main window.
</translation>
    </message>
    <message>
        <source>salvor: não há ecrã aqui; inicie-o com &apos;xvfb-run -a salvor&apos;, ou use salvor-cli.
</source>
        <translation>salvor: there is no display here; start it with &apos;xvfb-run -a salvor&apos;, or use salvor-cli.
</translation>
    </message>
</context>
<context>
    <name>salvor::PasswordEntry</name>
    <message>
        <source>Fraca</source>
        <translation>Weak</translation>
    </message>
    <message>
        <source>Razoável</source>
        <translation>Fair</translation>
    </message>
    <message>
        <source>Forte</source>
        <translation>Strong</translation>
    </message>
    <message>
        <source>Estimativa pelo comprimento e pelos tipos de caracteres: letras pequenas e grandes, algarismos, outros sinais.</source>
        <translation>Estimated from the length and the kinds of characters: small and capital letters, digits, other signs.</translation>
    </message>
    <message>
        <source>O porta-chaves da sessão guarda a palavra-passe desta definição: as cópias seguintes, as agendadas também, não a pedem.</source>
        <translation>The session&apos;s keyring keeps this definition&apos;s password: the next backups, the scheduled ones too, do not ask for it.</translation>
    </message>
    <message>
        <source>Nenhum porta-chaves responde nesta sessão: a palavra-passe é pedida em cada cópia.</source>
        <translation>No keyring answers in this session: the password is asked for at each backup.</translation>
    </message>
    <message>
        <source>Escreva a palavra-passe.</source>
        <translation>Type the password.</translation>
    </message>
    <message>
        <source>As duas palavras-passe não são iguais: escreva-a de novo.</source>
        <translation>The two passwords are not the same: type it again.</translation>
    </message>
</context>
<context>
    <name>salvor::TEntryDelegate</name>
    <message>
        <source>Última execução:</source>
        <translation>Last run:</translation>
    </message>
    <message>
        <source>%1. Falhou: %2</source>
        <translation>%1. Failed: %2</translation>
    </message>
    <message>
        <source>Próxima execução:</source>
        <translation>Next run:</translation>
    </message>
    <message>
        <source>Falhou: %1</source>
        <translation>Failed: %1</translation>
    </message>
</context>
<context>
    <name>salvor::TFormAbout</name>
    <message>
        <source>Qt %1 (compilado com %2)</source>
        <translation>Qt %1 (built with %2)</translation>
    </message>
    <message>
        <source>Acerca do Salvor</source>
        <translation>About Salvor</translation>
    </message>
    <message>
        <source>Cópias de segurança de pastas para um disco, uma pasta ou diskettes, com histórico de versões, verificação, dados de recuperação e agendamentos.</source>
        <translation>Backups of folders to a disk, a folder or diskettes, with version history, verification, recovery data and schedules.</translation>
    </message>
    <message>
        <source>Usa as bibliotecas:</source>
        <translation>Uses the libraries:</translation>
    </message>
    <message>
        <source>&amp;Fechar</source>
        <translation>&amp;Close</translation>
    </message>
</context>
<context>
    <name>salvor::TFormBackupManager</name>
    <message>
        <source>Qualquer ficheiro (*.* *)</source>
        <translation>Any file (*.* *)</translation>
    </message>
    <message>
        <source>Criação de Seguranças</source>
        <translation>Making Backups</translation>
    </message>
    <message>
        <source>Lista de Frequentes</source>
        <translation>Frequent Backups</translation>
    </message>
    <message>
        <source>&amp;Executar</source>
        <translation>R&amp;un</translation>
    </message>
    <message>
        <source>E&amp;ditar</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;Nova definição...</source>
        <translation>&amp;New definition...</translation>
    </message>
    <message>
        <source>Adicionar e&amp;xistente...</source>
        <translation>Add e&amp;xisting...</translation>
    </message>
    <message>
        <source>Ainda não há definições de backup.

Uma definição diz que directórios copiar e para onde. Crie uma com &quot;Nova definição...&quot; ou junte uma que já tenha com &quot;Adicionar existente...&quot;.</source>
        <translation>There are no backup definitions yet.

A definition says which directories to copy and where to. Create one with &quot;New definition...&quot; or add one you already have with &quot;Add existing...&quot;.</translation>
    </message>
    <message>
        <source>Reposição de Seguranças</source>
        <translation>Restoring Backups</translation>
    </message>
    <message>
        <source>Lista de Recentes</source>
        <translation>Recent Backups</translation>
    </message>
    <message>
        <source>&amp;Outro...</source>
        <translation>&amp;Other...</translation>
    </message>
    <message>
        <source>&amp;Repôr</source>
        <translation>&amp;Restore</translation>
    </message>
    <message>
        <source>&amp;Procurar ficheiro...</source>
        <translation>F&amp;ind file...</translation>
    </message>
    <message>
        <source>Executar</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Editar</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Adicionar definição</source>
        <translation>Add definition</translation>
    </message>
    <message>
        <source>Remover definição</source>
        <translation>Remove definition</translation>
    </message>
    <message>
        <source>Nova definição...</source>
        <translation>New definition...</translation>
    </message>
    <message>
        <source>&amp;Versões...</source>
        <translation>&amp;Versions...</translation>
    </message>
    <message>
        <source>&amp;Verificar</source>
        <translation>&amp;Verify</translation>
    </message>
    <message>
        <source>Indique ficheiros de definição de backup...</source>
        <translation>Choose backup definition files...</translation>
    </message>
    <message>
        <source>Definições de Backup (*.zdf)</source>
        <translation>Backup Definitions (*.zdf)</translation>
    </message>
    <message>
        <source>Indique um ficheiro de backup...</source>
        <translation>Choose a backup file...</translation>
    </message>
    <message>
        <source>Backups (*.zpv)</source>
        <translation>Backups (*.zpv)</translation>
    </message>
    <message>
        <source>Nome do ficheiro da nova definição</source>
        <translation>File name of the new definition</translation>
    </message>
    <message>
        <source>O ficheiro de definição %1 já não existe.
Quer retirá-lo da lista ?</source>
        <translation>The definition file %1 no longer exists.
Do you want to remove it from the list?</translation>
    </message>
    <message>
        <source>&amp;Ficheiro</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Adicionar existente...</source>
        <translation>&amp;Add existing...</translation>
    </message>
    <message>
        <source>&amp;Remover definição</source>
        <translation>&amp;Remove definition</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>&amp;Cópias</source>
        <translation>&amp;Backups</translation>
    </message>
    <message>
        <source>Veri&amp;ficar</source>
        <translation>Veri&amp;fy</translation>
    </message>
    <message>
        <source>Abrir &amp;outra cópia...</source>
        <translation>Open &amp;another backup...</translation>
    </message>
    <message>
        <source>&amp;Agendamentos...</source>
        <translation>&amp;Schedules...</translation>
    </message>
    <message>
        <source>A&amp;juda</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Ajuda do Salvor</source>
        <translation>Salvor &amp;Help</translation>
    </message>
    <message>
        <source>A&amp;cerca do Salvor...</source>
        <translation>&amp;About Salvor...</translation>
    </message>
    <message>
        <source>&amp;Idioma</source>
        <translation>&amp;Language</translation>
    </message>
</context>
<context>
    <name>salvor::TFormFindFile</name>
    <message>
        <source>Procurar ficheiro nas cópias recentes</source>
        <translation>Find a file in the recent backups</translation>
    </message>
    <message>
        <source>&amp;Nome ou máscara (*.doc, fotos/*):</source>
        <translation>&amp;Name or mask (*.doc, photos/*):</translation>
    </message>
    <message>
        <source>&amp;Procurar</source>
        <translation>&amp;Search</translation>
    </message>
    <message>
        <source>&amp;Parar</source>
        <translation>&amp;Stop</translation>
    </message>
    <message>
        <source>Nome</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Secção</source>
        <translation>Section</translation>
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
        <source>Cópia</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>Data da cópia</source>
        <translation>Backup date</translation>
    </message>
    <message>
        <source>&amp;Abrir</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>&amp;Fechar</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>cópia na lista.</source>
        <translation>backup in the list.</translation>
    </message>
    <message>
        <source>cópias na lista.</source>
        <translation>backups in the list.</translation>
    </message>
    <message>
        <source>A ler a cópia %1 de %2: %3</source>
        <translation>Reading backup %1 of %2: %3</translation>
    </message>
    <message>
        <source>Procura interrompida: %1 de %2</source>
        <translation>Search stopped: %1 of %2</translation>
    </message>
    <message>
        <source>cópia lida.</source>
        <translation>backup read.</translation>
    </message>
    <message>
        <source>cópias lidas.</source>
        <translation>backups read.</translation>
    </message>
    <message>
        <source>Nenhum ficheiro encontrado.</source>
        <translation>No file found.</translation>
    </message>
    <message>
        <source>ficheiro encontrado.</source>
        <translation>file found.</translation>
    </message>
    <message>
        <source>ficheiros encontrados.</source>
        <translation>files found.</translation>
    </message>
    <message>
        <source>cópia não pôde ser lida.</source>
        <translation>backup could not be read.</translation>
    </message>
    <message>
        <source>cópias não puderam ser lidas.</source>
        <translation>backups could not be read.</translation>
    </message>
</context>
<context>
    <name>salvor::TFormPassword</name>
    <message>
        <source>Palavra-passe</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Palavra-passe &amp;actual:</source>
        <translation>&amp;Current password:</translation>
    </message>
    <message>
        <source>&amp;Repita a palavra-passe:</source>
        <translation>&amp;Repeat the password:</translation>
    </message>
    <message>
        <source>Palavra-passe errada. Tente outra vez.</source>
        <translation>Wrong password. Try again.</translation>
    </message>
    <message>
        <source>Sem a palavra-passe nada se pode repor: guarde-a num lugar seguro.</source>
        <translation>Without the password nothing can be restored: keep it in a safe place.</translation>
    </message>
    <message>
        <source>&amp;Guardar no porta-chaves</source>
        <translation>&amp;Keep in the keyring</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Cance&amp;lar</source>
        <translation>Cance&amp;l</translation>
    </message>
    <message>
        <source>A cópia «%1» está cifrada.</source>
        <translation>The backup «%1» is encrypted.</translation>
    </message>
    <message>
        <source>&amp;Palavra-passe:</source>
        <translation>&amp;Password:</translation>
    </message>
    <message>
        <source>Nova chave da cópia «%1»: escreva a palavra-passe duas vezes.</source>
        <translation>New key of the backup «%1»: type the password twice.</translation>
    </message>
    <message>
        <source>Mudar a palavra-passe de «%1».</source>
        <translation>Change the password of «%1».</translation>
    </message>
    <message>
        <source>&amp;Nova palavra-passe:</source>
        <translation>&amp;New password:</translation>
    </message>
</context>
<context>
    <name>salvor::TFormSchedules</name>
    <message>
        <source>Agendamentos</source>
        <translation>Schedules</translation>
    </message>
    <message>
        <source>Definição</source>
        <translation>Definition</translation>
    </message>
    <message>
        <source>Quando</source>
        <translation>When</translation>
    </message>
    <message>
        <source>Próxima execução</source>
        <translation>Next run</translation>
    </message>
    <message>
        <source>Última execução</source>
        <translation>Last run</translation>
    </message>
    <message>
        <source>Resultado</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>&amp;Actualizar</source>
        <translation>&amp;Refresh</translation>
    </message>
    <message>
        <source>&amp;Fechar</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Nenhuma definição está agendada.</source>
        <translation>No definition is scheduled.</translation>
    </message>
    <message>
        <source>definição agendada</source>
        <translation>scheduled definition</translation>
    </message>
    <message>
        <source>definições agendadas</source>
        <translation>scheduled definitions</translation>
    </message>
    <message>
        <source>não vai correr</source>
        <translation>will not run</translation>
    </message>
    <message>
        <source>não vão correr</source>
        <translation>will not run</translation>
    </message>
    <message>
        <source>%1: a última execução falhou: %2</source>
        <translation>%1: the last run failed: %2</translation>
    </message>
</context>
<context>
    <name>salvor::TFormVersions</name>
    <message>
        <source>Versões</source>
        <translation>Versions</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Ficheiros</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>Tamanho</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Mantida por</source>
        <translation>Kept by</translation>
    </message>
    <message>
        <source>&amp;Procurar ficheiro...</source>
        <translation>&amp;Find file...</translation>
    </message>
    <message>
        <source>&amp;Abrir</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>&amp;Fechar</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Versões de %1</source>
        <translation>Versions of %1</translation>
    </message>
    <message>
        <source>(sem data)</source>
        <translation>(no date)</translation>
    </message>
    <message>
        <source>incompleto: %1</source>
        <translation>incomplete: %1</translation>
    </message>
    <message>
        <source>Não há cópias desta definição em %1</source>
        <translation>There are no backups of this definition in %1</translation>
    </message>
    <message>
        <source>versão que pode ser aberta</source>
        <translation>version that can be opened</translation>
    </message>
    <message>
        <source>versões que podem ser abertas</source>
        <translation>versions that can be opened</translation>
    </message>
    <message>
        <source>incompleta</source>
        <translation>incomplete</translation>
    </message>
    <message>
        <source>incompletas</source>
        <translation>incomplete</translation>
    </message>
    <message>
        <source>Procurar ficheiro nas versões de %1</source>
        <translation>Find a file in the versions of %1</translation>
    </message>
    <message>
        <source>cifrada</source>
        <translation>encrypted</translation>
    </message>
</context>
<context>
    <name>salvor::THelpWindow</name>
    <message>
        <source>Ajuda do Salvor</source>
        <translation>Salvor Help</translation>
    </message>
    <message>
        <source>&amp;Voltar</source>
        <translation>&amp;Back</translation>
    </message>
    <message>
        <source>&amp;Índice</source>
        <translation>Co&amp;ntents</translation>
    </message>
    <message>
        <source>&amp;Fechar</source>
        <translation>&amp;Close</translation>
    </message>
</context>
<context>
    <name>salvor::TRepairOffer</name>
    <message>
        <source>Nada a reparar.</source>
        <translation>Nothing to repair.</translation>
    </message>
    <message>
        <source>Esta cópia não tem dados de recuperação: não pode ser reparada.</source>
        <translation>This backup has no recovery data: it cannot be repaired.</translation>
    </message>
    <message>
        <source>Os dados de recuperação podem reconstruir os volumes danificados ou em falta de %1. Reparar agora?</source>
        <translation>The recovery data can rebuild the damaged or missing volumes of %1. Repair now?</translation>
    </message>
    <message>
        <source>&amp;Reparar</source>
        <translation>&amp;Repair</translation>
    </message>
    <message>
        <source>Reconstruir os volumes danificados de %1 com os dados de recuperação?</source>
        <translation>Rebuild the damaged volumes of %1 with the recovery data?</translation>
    </message>
</context>
<context>
    <name>salvor::TWindowPasswordSource</name>
    <message>
        <source>A palavra-passe não pôde ser guardada no porta-chaves: é pedida na próxima cópia.</source>
        <translation>The password could not be kept in the keyring: it is asked for at the next backup.</translation>
    </message>
</context>
</TS>
