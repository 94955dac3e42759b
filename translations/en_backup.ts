<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt_PT">
<context>
    <name>ArchiveVersion</name>
    <message>
        <source>%1 tem caracteres que a versão antiga do formato não guarda</source>
        <translation>%1 has characters the old version of the format cannot store</translation>
    </message>
    <message>
        <source>%1 tem mais de 255 bytes</source>
        <translation>%1 is longer than 255 bytes</translation>
    </message>
    <message>
        <source>compressão %1</source>
        <translation>compression %1</translation>
    </message>
    <message>
        <source>a etiqueta tem caracteres que a versão antiga do formato não guarda</source>
        <translation>the label has characters the old version of the format cannot store</translation>
    </message>
    <message>
        <source>o título</source>
        <translation>the title</translation>
    </message>
    <message>
        <source>o autor</source>
        <translation>the author</translation>
    </message>
    <message>
        <source>as notas</source>
        <translation>the notes</translation>
    </message>
    <message>
        <source>as máscaras da secção %1</source>
        <translation>the masks of section %1</translation>
    </message>
    <message>
        <source>o caminho %1</source>
        <translation>the path %1</translation>
    </message>
    <message>
        <source>o caminho %1 tem &quot;\&quot; ou começa por uma unidade</source>
        <translation>the path %1 has &quot;\&quot; or begins with a drive</translation>
    </message>
    <message>
        <source>o nome %1</source>
        <translation>the name %1</translation>
    </message>
    <message>
        <source>o nome %1 tem &quot;\&quot; ou começa por uma unidade</source>
        <translation>the name %1 has &quot;\&quot; or begins with a drive</translation>
    </message>
    <message>
        <source>a cópia pode passar %1 bytes, o maior tamanho da versão antiga do formato</source>
        <translation>the backup may exceed %1 bytes, the largest size of the old version of the format</translation>
    </message>
    <message>
        <source>ficheiros privados, %1 (%2), que a versão antiga do formato restauraria legíveis por outros</source>
        <translation>private files, %1 (%2), which the old version of the format would restore readable by others</translation>
    </message>
    <message>
        <source>ficheiro executável</source>
        <translation>executable file</translation>
    </message>
    <message>
        <source>ficheiros executáveis</source>
        <translation>executable files</translation>
    </message>
    <message>
        <source>pasta privada</source>
        <translation>private folder</translation>
    </message>
    <message>
        <source>pastas privadas</source>
        <translation>private folders</translation>
    </message>
    <message>
        <source>%1 e %2</source>
        <translation>%1 and %2</translation>
    </message>
    <message>
        <source>o formato %1 não guarda as permissões de %2; o formato Completo guarda-as</source>
        <translation>the %1 format does not keep the permissions of %2; the Complete format keeps them</translation>
    </message>
    <message>
        <source>ligação simbólica guardada como o ficheiro para que aponta</source>
        <translation>symbolic link stored as the file it points to</translation>
    </message>
    <message>
        <source>ligações simbólicas guardadas como os ficheiros para que apontam</source>
        <translation>symbolic links stored as the files they point to</translation>
    </message>
    <message>
        <source>%1; o formato Completo guarda-as como ligações</source>
        <translation>%1; the Complete format keeps them as links</translation>
    </message>
    <message>
        <source>formato %1: %2</source>
        <translation>%1 format: %2</translation>
    </message>
    <message>
        <source>formato %1, versão recente: %2</source>
        <translation>%1 format, recent version: %2</translation>
    </message>
    <message>
        <source>Formato Completo, %1: guarda as permissões e os ficheiros iguais uma vez</source>
        <translation>Complete format, %1: keeps permissions, and identical files once</translation>
    </message>
    <message>
        <source>Formato Completo: guarda as permissões e os ficheiros que não comprimem como estão</source>
        <translation>Complete format: keeps permissions, and files that do not compress as they are</translation>
    </message>
    <message>
        <source>Formato Compatível, versão recente (ficheiros privados)</source>
        <translation>Compatible format, recent version (private files)</translation>
    </message>
    <message>
        <source>Formato Compatível, versão recente (cópia muito grande)</source>
        <translation>Compatible format, recent version (very large backup)</translation>
    </message>
    <message>
        <source>Formato Compatível, versão recente (nomes longos ou raros)</source>
        <translation>Compatible format, recent version (long or unusual names)</translation>
    </message>
</context>
<context>
    <name>BackupChecks</name>
    <message>
        <source>A definição não tem etiqueta (Label): os volumes da cópia não têm nome.</source>
        <translation>The definition has no label (Label): the backup&apos;s volumes have no name.</translation>
    </message>
    <message>
        <source>A etiqueta &quot;%1&quot; tem um carácter que não pode estar num nome de ficheiro.</source>
        <translation>The label &quot;%1&quot; has a character that cannot be in a file name.</translation>
    </message>
    <message>
        <source>A etiqueta &quot;%1&quot; não serve de nome de ficheiro.</source>
        <translation>The label &quot;%1&quot; cannot be used as a file name.</translation>
    </message>
    <message>
        <source>Uma cópia para disquetes (A:) tem de ser dividida em volumes: escolha volumes de tamanho fixo ou pelo espaço livre.</source>
        <translation>A backup to diskettes (A:) must be split into volumes: choose volumes of a fixed size or by free space.</translation>
    </message>
    <message>
        <source>A definição não tem destino (Destination) para a cópia.</source>
        <translation>The definition has no destination (Destination) for the backup.</translation>
    </message>
    <message>
        <source>O tamanho dos volumes (%1 KB) não é válido: tem de estar entre 1 e %2 KB.</source>
        <translation>The volume size (%1 KB) is not valid: it must be between 1 and %2 KB.</translation>
    </message>
    <message>
        <source>O caminho da secção tem mais de 4095 bytes: %1</source>
        <translation>The section&apos;s path is longer than 4095 bytes: %1</translation>
    </message>
    <message>
        <source>O nome do ficheiro tem mais de 4095 bytes: %1</source>
        <translation>The file name is longer than 4095 bytes: %1</translation>
    </message>
    <message>
        <source>A pasta desta secção não existe ou não pode ser lida:
</source>
        <translation>This section&apos;s folder does not exist or cannot be read:
</translation>
    </message>
    <message>
        <source>As pastas destas secções não existem ou não podem ser lidas:
</source>
        <translation>These sections&apos; folders do not exist or cannot be read:
</translation>
    </message>
    <message>
        <source>(caminho vazio)</source>
        <translation>(empty path)</translation>
    </message>
    <message>
        <source>

Uma cópia feita agora fica sem os ficheiros delas e substitui a cópia anterior.
Quer mesmo fazer a cópia sem elas?</source>
        <translation>

A backup made now lacks their files and replaces the previous backup.
Do you really want to back up without them?</translation>
    </message>
    <message>
        <source>O catálogo da cópia (%1 bytes) não cabe no primeiro volume (%2 bytes): escolha volumes maiores.</source>
        <translation>The backup&apos;s catalogue (%1 bytes) does not fit in the first volume (%2 bytes): choose larger volumes.</translation>
    </message>
    <message>
        <source>Há uma pasta com o nome de um volume da cópia: %1. Mude-a de sítio ou mude a etiqueta (Label) da definição.</source>
        <translation>There is a folder with the name of a volume of the backup: %1. Move it, or change the definition&apos;s label (Label).</translation>
    </message>
    <message>
        <source>Há um objecto que não é um ficheiro com o nome de um volume da cópia: %1. Mude-o de sítio ou mude a etiqueta (Label) da definição.</source>
        <translation>There is something that is not a file with the name of a volume of the backup: %1. Move it, or change the definition&apos;s label (Label).</translation>
    </message>
    <message>
        <source>O ficheiro %1 está protegido contra escrita e não pode ser substituído pela nova cópia. Retire a protecção ou mude a etiqueta (Label) da definição.</source>
        <translation>The file %1 is write-protected and cannot be replaced by the new backup. Remove the protection or change the definition&apos;s label (Label).</translation>
    </message>
    <message>
        <source>A cópia precisa de mais de 999 volumes: escolha volumes maiores.</source>
        <translation>The backup needs more than 999 volumes: choose larger volumes.</translation>
    </message>
    <message>
        <source>Só o formato completo pode ser cifrado: escolha o formato completo (Format=full) para cifrar a cópia, ou retire Encryption=1.</source>
        <translation>Only the full format can be encrypted: choose the full format (Format=full) to encrypt the backup, or remove Encryption=1.</translation>
    </message>
    <message>
        <source>Uma cópia cifrada não se grava em disquetes: escolha uma pasta de destino num disco.</source>
        <translation>An encrypted backup is not written to diskettes: choose a destination folder on a disk.</translation>
    </message>
</context>
<context>
    <name>CatalogueDigest</name>
    <message>
        <source>Cabeçalho do arquivo truncado.</source>
        <translation>Archive header truncated.</translation>
    </message>
</context>
<context>
    <name>CatalogueReader</name>
    <message>
        <source>nome que não é UTF-8, deixado de fora: %1</source>
        <translation>name that is not UTF-8, left out: %1</translation>
    </message>
    <message>
        <source>O catálogo de %1 precisa de outro conjunto: %2</source>
        <translation>The catalogue of %1 needs another set: %2</translation>
    </message>
    <message>
        <source>%1 não é um conjunto cujo catálogo outros possam copiar</source>
        <translation>%1 is not a set whose catalogue others may copy</translation>
    </message>
</context>
<context>
    <name>CompressionLevel</name>
    <message>
        <source>rápida</source>
        <translation>fast</translation>
    </message>
    <message>
        <source>normal</source>
        <translation>normal</translation>
    </message>
    <message>
        <source>máxima</source>
        <translation>maximum</translation>
    </message>
</context>
<context>
    <name>DestinationPlace</name>
    <message>
        <source>O destino %1 não está disponível (disco desligado?).</source>
        <translation>The destination %1 is not available (disk disconnected?).</translation>
    </message>
</context>
<context>
    <name>EntryCopier</name>
    <message>
        <source>%1 já não é a cópia que era</source>
        <translation>%1 is no longer the backup it was</translation>
    </message>
    <message>
        <source>O conteúdo de %1 não se copia de %2: %3</source>
        <translation>The contents of %1 cannot be copied from %2: %3</translation>
    </message>
</context>
<context>
    <name>FormatNames</name>
    <message>
        <source>Completo</source>
        <translation>Complete</translation>
    </message>
    <message>
        <source>Compatível</source>
        <translation>Compatible</translation>
    </message>
    <message>
        <source>Formato %1, versão %2 do arquivo</source>
        <translation>%1 format, archive version %2</translation>
    </message>
</context>
<context>
    <name>KeptHolders</name>
    <message>
        <source>Dois conjuntos dizem ser o conjunto %1: %2 e %3.</source>
        <translation>Two sets claim to be set %1: %2 and %3.</translation>
    </message>
    <message>
        <source>refere o conjunto %1 de uma tabela de %2</source>
        <translation>refers to set %1 of a table of %2</translation>
    </message>
    <message>
        <source>o conjunto %1, que guarda o conteúdo, não foi encontrado em %2</source>
        <translation>set %1, which holds the contents, was not found in %2</translation>
    </message>
    <message>
        <source>o manifesto de %1 não se lê</source>
        <translation>the manifest of %1 cannot be read</translation>
    </message>
    <message>
        <source>%1 não é o conjunto que guarda o conteúdo</source>
        <translation>%1 is not the set that holds the contents</translation>
    </message>
    <message>
        <source>o conjunto %1 não se lê (%2)</source>
        <translation>set %1 cannot be read (%2)</translation>
    </message>
</context>
<context>
    <name>LinkEntries</name>
    <message>
        <source>ligação simbólica sem destino</source>
        <translation>symbolic link without a target</translation>
    </message>
    <message>
        <source>destino da ligação simbólica com mais de 4095 bytes</source>
        <translation>symbolic link target longer than 4095 bytes</translation>
    </message>
    <message>
        <source>destino da ligação simbólica com um byte NUL</source>
        <translation>symbolic link target with a NUL byte</translation>
    </message>
</context>
<context>
    <name>LinkEntryReader</name>
    <message>
        <source>o tipo da entrada difere do catálogo</source>
        <translation>the entry&apos;s kind differs from the catalogue</translation>
    </message>
    <message>
        <source>o tamanho guardado difere do catálogo</source>
        <translation>the stored size differs from the catalogue</translation>
    </message>
    <message>
        <source>ligação simbólica sem destino</source>
        <translation>symbolic link without a target</translation>
    </message>
    <message>
        <source>ligação com um tamanho inválido</source>
        <translation>link with an invalid size</translation>
    </message>
    <message>
        <source>ligação com uma referência inválida</source>
        <translation>link with an invalid reference</translation>
    </message>
    <message>
        <source>a ligação não refere um ficheiro anterior deste arquivo</source>
        <translation>the link does not refer to an earlier file of this archive</translation>
    </message>
</context>
<context>
    <name>PasswordKey</name>
    <message>
        <source>O custo da derivação da chave está fora dos limites.</source>
        <translation>The cost of deriving the key is out of bounds.</translation>
    </message>
    <message>
        <source>Não há memória para derivar a chave da palavra-passe.</source>
        <translation>There is not enough memory to derive the key from the password.</translation>
    </message>
</context>
<context>
    <name>RunStages</name>
    <message>
        <source>Construindo lista...</source>
        <translation>Building list...</translation>
    </message>
    <message>
        <source>Operação em curso...</source>
        <translation>Working...</translation>
    </message>
    <message>
        <source>Preparando a compressão</source>
        <translation>Preparing compression</translation>
    </message>
    <message>
        <source>Comprimindo</source>
        <translation>Compressing</translation>
    </message>
    <message>
        <source>Copiando</source>
        <translation>Copying</translation>
    </message>
    <message>
        <source>Geração de Volumes...</source>
        <translation>Making volumes...</translation>
    </message>
    <message>
        <source>Actualização da Informação</source>
        <translation>Updating information</translation>
    </message>
    <message>
        <source>Dados de Recuperação...</source>
        <translation>Recovery data...</translation>
    </message>
    <message>
        <source>Finalizando</source>
        <translation>Finishing</translation>
    </message>
    <message>
        <source>Terminado</source>
        <translation>Finished</translation>
    </message>
    <message>
        <source>Cancelado</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>Erro!</source>
        <translation>Error!</translation>
    </message>
    <message>
        <source>Executando seguranças</source>
        <translation>Running backup</translation>
    </message>
    <message>
        <source>Inactivo...</source>
        <translation>Idle...</translation>
    </message>
</context>
<context>
    <name>SealedHeader</name>
    <message>
        <source>não é o início de uma cópia cifrada</source>
        <translation>is not the start of an encrypted backup</translation>
    </message>
    <message>
        <source>o cabeçalho da cópia cifrada está cortado</source>
        <translation>the encrypted backup&apos;s header is cut short</translation>
    </message>
    <message>
        <source>cópia cifrada num formato desconhecido</source>
        <translation>encrypted backup in an unknown format</translation>
    </message>
    <message>
        <source>o cabeçalho da cópia cifrada está danificado</source>
        <translation>the encrypted backup&apos;s header is damaged</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>SectionEdit</name>
    <message>
        <source>Uma máscara não pode conter separadores de directório: %1</source>
        <translation>A mask cannot contain directory separators: %1</translation>
    </message>
    <message>
        <source>Indique pelo menos uma máscara (por exemplo *.*).</source>
        <translation>Give at least one mask (for example *.*).</translation>
    </message>
    <message>
        <source>A secção %1 refere-se a esta; altere-a ou remova-a primeiro.</source>
        <translation>Section %1 refers to this one; change or remove it first.</translation>
    </message>
    <message>
        <source>linha</source>
        <translation>line</translation>
    </message>
    <message>
        <source>linhas</source>
        <translation>lines</translation>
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
        <source>%1, com subpastas: %2, %3</source>
        <translation>%1, with subfolders: %2, %3</translation>
    </message>
    <message>
        <source>%1: %2, %3</source>
        <translation>%1: %2, %3</translation>
    </message>
</context>
<context>
    <name>SetCommit</name>
    <message>
        <source>Uma cópia anterior de %1 ficou a meio e não pôde ser terminada nem desfeita. Veja o ficheiro %2 e os ficheiros %3.~OLD*.TMP na mesma pasta.</source>
        <translation>An earlier backup of %1 stopped half-way and could be neither finished nor undone. See the file %2 and the files %3.~OLD*.TMP in the same folder.</translation>
    </message>
</context>
<context>
    <name>SetKeys</name>
    <message>
        <source>Palavra-passe errada.</source>
        <translation>Wrong password.</translation>
    </message>
    <message>
        <source>%1 está cifrada: sem a sua palavra-passe não se pode ler.</source>
        <translation>%1 is encrypted: it cannot be read without its password.</translation>
    </message>
    <message>
        <source>A chave de %1 não foi encontrada: o manifesto %2 falta ou está danificado, e nenhum outro ao lado dele a tem.</source>
        <translation>The key of %1 was not found: the manifest %2 is missing or damaged, and no other beside it has it.</translation>
    </message>
    <message>
        <source>A chave que a palavra-passe abre não é a de %1: o seu cabeçalho foi alterado, ou o conjunto é de outra definição.</source>
        <translation>The key the password opens is not that of %1: its header was altered, or the set belongs to another definition.</translation>
    </message>
    <message>
        <source>A palavra-passe não pode ser vazia.</source>
        <translation>The password cannot be empty.</translation>
    </message>
</context>
<context>
    <name>SetManifest</name>
    <message>
        <source>manifesto vazio</source>
        <translation>empty manifest</translation>
    </message>
    <message>
        <source>manifesto maior do que qualquer manifesto</source>
        <translation>manifest larger than any manifest</translation>
    </message>
    <message>
        <source>manifesto cortado ou de formato desconhecido</source>
        <translation>manifest cut short or of an unknown format</translation>
    </message>
    <message>
        <source>manifesto danificado (o resumo não confere)</source>
        <translation>damaged manifest (the digest does not match)</translation>
    </message>
    <message>
        <source>id do conjunto inválido</source>
        <translation>invalid set id</translation>
    </message>
    <message>
        <source>id da definição inválido</source>
        <translation>invalid definition id</translation>
    </message>
    <message>
        <source>data de conclusão inválida</source>
        <translation>invalid completion date</translation>
    </message>
    <message>
        <source>etiqueta inválida</source>
        <translation>invalid label</translation>
    </message>
    <message>
        <source>lista de ficheiros inválida</source>
        <translation>invalid file list</translation>
    </message>
    <message>
        <source>comprimento inválido</source>
        <translation>invalid length</translation>
    </message>
    <message>
        <source>resumo do catálogo inválido</source>
        <translation>invalid catalogue digest</translation>
    </message>
    <message>
        <source>manifesto fora da forma escrita</source>
        <translation>manifest not in the written form</translation>
    </message>
    <message>
        <source>não é uma cópia</source>
        <translation>not a backup</translation>
    </message>
    <message>
        <source>o manifesto %1 não é um ficheiro</source>
        <translation>the manifest %1 is not a file</translation>
    </message>
    <message>
        <source>o manifesto %1 é maior do que qualquer manifesto</source>
        <translation>the manifest %1 is larger than any manifest</translation>
    </message>
    <message>
        <source>o manifesto %1: %2</source>
        <translation>the manifest %1: %2</translation>
    </message>
    <message>
        <source>o manifesto %1 não confere com o arquivo (é de outra cópia, ou o arquivo foi danificado)</source>
        <translation>the manifest %1 does not match the archive (it belongs to another backup, or the archive was damaged)</translation>
    </message>
    <message>
        <source>o manifesto %1 não se lê: %2</source>
        <translation>the manifest %1 cannot be read: %2</translation>
    </message>
    <message>
        <source>chave cifrada inválida</source>
        <translation>invalid encrypted key</translation>
    </message>
    <message>
        <source>lista de conjuntos necessários inválida</source>
        <translation>invalid list of needed sets</translation>
    </message>
</context>
<context>
    <name>SetProperties</name>
    <message>
        <source>A cópia %1 precisa de uma versão mais recente do programa (propriedade %2).</source>
        <translation>The backup %1 needs a newer version of the program (property %2).</translation>
    </message>
</context>
<context>
    <name>TArchiveReader</name>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1 tem mais bytes do que a cópia cifrada que começa nele: foi alterado.</source>
        <translation>%1 has more bytes than the encrypted backup that begins in it: it was altered.</translation>
    </message>
    <message>
        <source> ou </source>
        <translation> or </translation>
    </message>
    <message>
        <source>%1 foi alterado ou não pertence a esta cópia: os bytes cifrados de %2 a %3 não se autenticam.</source>
        <translation>%1 was altered or does not belong to this backup: the encrypted bytes %2 to %3 do not authenticate.</translation>
    </message>
    <message>
        <source>%1: o cabeçalho da cópia cifrada foi alterado: o comprimento que diz não é o dos seus volumes.</source>
        <translation>%1: the clear header of the encrypted set was changed: the length it gives is not that of its volumes.</translation>
    </message>
</context>
<context>
    <name>TBackupEngine</name>
    <message>
        <source>A cópia ultrapassa 2,147,483,647 bytes, o maior tamanho que um arquivo pode ter.</source>
        <translation>The backup exceeds 2,147,483,647 bytes, the largest size an archive can have.</translation>
    </message>
    <message>
        <source>A cópia precisava ainda de cerca de %1; o destino tinha %2 livres.</source>
        <translation>The backup still needed about %1; the destination had %2 free.</translation>
    </message>
    <message>
        <source>A cópia precisava ainda de cerca de %1.</source>
        <translation>The backup still needed about %1.</translation>
    </message>
    <message>
        <source>alterado durante a cópia: %1</source>
        <translation>changed during the backup: %1</translation>
    </message>
    <message>
        <source>o ficheiro de verificação %1 não se lê da diskette igual ao que foi gravado e foi apagado</source>
        <translation>the check file %1 did not read back from the diskette as written and was deleted</translation>
    </message>
    <message>
        <source>o ficheiro de verificação %1 não ficou na diskette (%2)</source>
        <translation>the check file %1 could not be put on the diskette (%2)</translation>
    </message>
    <message>
        <source>%1; fica a cópia em %2</source>
        <translation>%1; the copy stays in %2</translation>
    </message>
    <message>
        <source>A cópia %1 é de outra definição com a mesma etiqueta (diz o seu manifesto): não é substituída nem renomeada. Mude a etiqueta ou o destino.</source>
        <translation>The backup %1 belongs to another definition with the same label (its manifest says so): it is neither replaced nor renamed. Change the label or the destination.</translation>
    </message>
    <message>
        <source>Não é possível ler a pasta de destino %1: as cópias anteriores não podem ser guardadas nem apagadas.</source>
        <translation>The destination folder %1 cannot be read: earlier backups can be neither kept nor deleted.</translation>
    </message>
    <message>
        <source>o ficheiro de verificação não foi lido</source>
        <translation>the check file was not read</translation>
    </message>
    <message>
        <source>leram-se %1 de %2 ficheiros</source>
        <translation>%1 of %2 files were read</translation>
    </message>
    <message>
        <source>A cópia gravada não se leu de volta (%1): %2</source>
        <translation>The backup written did not read back (%1): %2</translation>
    </message>
    <message>
        <source>faltavam pastas de origem: nenhuma cópia anterior foi apagada</source>
        <translation>source folders were missing: no earlier backup was deleted</translation>
    </message>
    <message>
        <source>ligação simbólica com um destino que não se pode guardar: %1</source>
        <translation>symbolic link with a target that cannot be stored: %1</translation>
    </message>
    <message>
        <source>os dados de recuperação não foram gravados: %1 (%2)</source>
        <translation>the recovery data was not written: %1 (%2)</translation>
    </message>
    <message>
        <source>sem diskette de recuperação: os dados de recuperação ficam só em %1</source>
        <translation>no recovery diskette: the recovery data is kept only in %1</translation>
    </message>
    <message>
        <source>sem diskette de recuperação: os dados de recuperação não foram guardados</source>
        <translation>no recovery diskette: the recovery data was not kept</translation>
    </message>
    <message>
        <source>Os dados de recuperação (%1) não se lêem desta diskette iguais ao que foi gravado! Introduza outra diskette de recuperação.</source>
        <translation>The recovery data (%1) does not read back from this diskette as written! Insert another recovery diskette.</translation>
    </message>
    <message>
        <source>Os dados de recuperação (%1) não ficaram nesta diskette: %2! Introduza outra diskette de recuperação.</source>
        <translation>The recovery data (%1) could not be put on this diskette: %2! Insert another recovery diskette.</translation>
    </message>
    <message>
        <source>Introduza a diskette de recuperação, por favor...</source>
        <translation>Insert the recovery diskette, please...</translation>
    </message>
    <message>
        <source>Esta diskette tem o volume %1 desta cópia! Introduza outra diskette para os dados de recuperação.</source>
        <translation>This diskette holds volume %1 of this backup! Insert another diskette for the recovery data.</translation>
    </message>
    <message>
        <source>Esta diskette não tem espaço livre suficiente para os dados de recuperação (%1)! Introduza uma diskette com mais espaço, ou cancele: a cópia fica sem dados de recuperação.</source>
        <translation>This diskette does not have enough free space for the recovery data (%1)! Insert a diskette with more space, or cancel: the backup stays without recovery data.</translation>
    </message>
    <message>
        <source>Esta diskette não tem espaço livre suficiente para os dados de recuperação (%1)! Introduza uma diskette com mais espaço, ou cancele: os dados de recuperação ficam em %2.</source>
        <translation>This diskette does not have enough free space for the recovery data (%1)! Insert a diskette with more space, or cancel: the recovery data stays in %2.</translation>
    </message>
    <message>
        <source>O volume %1 (%2) não se lê desta diskette igual ao que foi gravado! Introduza outra diskette para o volume %1.</source>
        <translation>Volume %1 (%2) does not read back from this diskette as written! Insert another diskette for volume %1.</translation>
    </message>
    <message>
        <source>O volume %1 (%2) não se lê desta diskette: %3! Introduza outra diskette para o volume %1.</source>
        <translation>Volume %1 (%2) cannot be read from this diskette: %3! Insert another diskette for volume %1.</translation>
    </message>
    <message>
        <source>O volume 1 (%1) não se lê da diskette igual ao que foi gravado, depois de nele se escrever o número de volumes: %2.</source>
        <translation>Volume 1 (%1) does not read back from the diskette as written, after the number of volumes was written into it: %2.</translation>
    </message>
    <message>
        <source>O volume 1 (%1) não se lê da diskette igual ao que foi gravado, depois de nele se escrever o número de volumes.</source>
        <translation>Volume 1 (%1) does not read back from the diskette as written, after the number of volumes was written into it.</translation>
    </message>
    <message>
        <source>Introduza  a diskette nº %1, por favor...</source>
        <translation>Insert diskette no. %1, please...</translation>
    </message>
    <message>
        <source>Re-introduza  a diskette nº %1, por favor...</source>
        <translation>Insert diskette no. %1 again, please...</translation>
    </message>
    <message>
        <source>Esta diskette tem o volume %1 desta cópia! Introduza outra diskette.</source>
        <translation>This diskette holds volume %1 of this backup! Insert another diskette.</translation>
    </message>
    <message>
        <source>Esta diskette não tem espaço livre suficiente!</source>
        <translation>This diskette does not have enough free space!</translation>
    </message>
    <message>
        <source>Esta diskette não tem espaço suficiente para o tamanho de volume especificado!</source>
        <translation>This diskette does not have enough space for the volume size specified!</translation>
    </message>
    <message>
        <source>Esta nao é a primeira diskette!</source>
        <translation>This is not the first diskette!</translation>
    </message>
    <message>
        <source>Nesta diskette, %1 é uma ligação simbólica e não é substituída: retire-a ou introduza outra diskette.</source>
        <translation>On this diskette, %1 is a symbolic link and is not replaced: remove it or insert another diskette.</translation>
    </message>
</context>
<context>
    <name>TEntryReader</name>
    <message>
        <source>A cópia de &apos;%1&apos; está danificada: expande-se em %2 bytes e o catálogo regista %3.</source>
        <translation>The copy of &apos;%1&apos; is damaged: it expands to %2 bytes and the catalogue records %3.</translation>
    </message>
    <message>
        <source>A cópia de &apos;%1&apos; está danificada: %2.</source>
        <translation>The copy of &apos;%1&apos; is damaged: %2.</translation>
    </message>
    <message>
        <source>a referência a outro conteúdo tem %1 bytes em vez de 8</source>
        <translation>the reference to other contents is %1 bytes long instead of 8</translation>
    </message>
    <message>
        <source>a referência ao conteúdo de outro ficheiro (posição %1) não leva a um ficheiro anterior</source>
        <translation>the reference to another file&apos;s contents (position %1) does not lead to an earlier file</translation>
    </message>
    <message>
        <source>o conteúdo partilhado não se lê (%1)</source>
        <translation>the shared contents cannot be read (%1)</translation>
    </message>
    <message>
        <source>precisa do dicionário da cópia, que falta</source>
        <translation>needs the backup&apos;s dictionary, which is missing</translation>
    </message>
    <message>
        <source>a referência a outro conjunto tem %1 bytes em vez de 12</source>
        <translation>the reference to another set has %1 bytes instead of 12</translation>
    </message>
    <message>
        <source>o conteúdo está noutro conjunto, que não foi procurado</source>
        <translation>the contents are in another set, which was not looked for</translation>
    </message>
    <message>
        <source>a referência ao conteúdo de %1 (posição %2) não leva a um ficheiro</source>
        <translation>the reference to the contents of %1 (position %2) does not lead to a file</translation>
    </message>
    <message>
        <source>em %1: %2</source>
        <translation>in %1: %2</translation>
    </message>
    <message>
        <source>o conteúdo guardado noutro conjunto não se lê (%1)</source>
        <translation>the contents kept in another set cannot be read (%1)</translation>
    </message>
    <message>
        <source>não tem entrada</source>
        <translation>has no entry</translation>
    </message>
</context>
<context>
    <name>TMyBackup</name>
    <message>
        <source>deixado de fora, nome que não é UTF-8 válido: %1</source>
        <translation>left out, name that is not valid UTF-8: %1</translation>
    </message>
    <message>
        <source>deixado de fora, ligação simbólica para pasta (não é seguida): %1</source>
        <translation>left out, symbolic link to a folder (not followed): %1</translation>
    </message>
    <message>
        <source>deixado de fora, ligação simbólica quebrada (o destino não existe): %1</source>
        <translation>left out, broken symbolic link (the target does not exist): %1</translation>
    </message>
    <message>
        <source>deixado de fora, socket: %1</source>
        <translation>left out, socket: %1</translation>
    </message>
    <message>
        <source>deixado de fora, FIFO (pipe com nome): %1</source>
        <translation>left out, FIFO (named pipe): %1</translation>
    </message>
    <message>
        <source>deixado de fora, dispositivo: %1</source>
        <translation>left out, device: %1</translation>
    </message>
    <message>
        <source>; o formato Completo guarda os nomes que não são UTF-8 válido</source>
        <translation>; the Complete format keeps names that are not valid UTF-8</translation>
    </message>
    <message>
        <source>SkipDirs da secção %1: máscara com separador de directório ignorada: %2</source>
        <translation>SkipDirs of section %1: mask with a directory separator ignored: %2</translation>
    </message>
    <message>
        <source>Secção repetida : %1</source>
        <translation>Repeated section : %1</translation>
    </message>
</context>
<context>
    <name>TSealingWriter</name>
    <message>
        <source>%1 não se lê igual ao que foi gravado: os bytes cifrados de %2 a %3 não se autenticam.</source>
        <translation>%1 does not read back as written: the encrypted bytes from %2 to %3 do not authenticate.</translation>
    </message>
</context>
<context>
    <name>TSecDefinitionList</name>
    <message>
        <source>Deadlock recursivo em GetFullPath... verifique definicoes...</source>
        <translation>Recursive deadlock in GetFullPath... check the definitions...</translation>
    </message>
</context>
<context>
    <name>VolumeJoiner</name>
    <message>
        <source>Nesta diskette, %1 é uma ligação simbólica e não o volume %2: não é lido.</source>
        <translation>On this diskette, %1 is a symbolic link and not volume %2: it is not read.</translation>
    </message>
    <message>
        <source>O volume %1 (%2) não foi encontrado!</source>
        <translation>Volume %1 (%2) was not found!</translation>
    </message>
    <message>
        <source>está no volume %1, que não foi encontrado</source>
        <translation>it is in volume %1, which was not found</translation>
    </message>
</context>
<context>
    <name>VolumeLayout</name>
    <message>
        <source>A definição pede &quot;Volume único&quot; e também volumes (Options %1): no editor de definições, escolha só uma destas opções.</source>
        <translation>The definition asks for &quot;Single volume&quot; and also for volumes (Options %1): in the definition editor, choose only one of these options.</translation>
    </message>
    <message>
        <source>A definição pede diskettes sem volumes (Options %1): no editor de definições, escolha &quot;Disco Rígido&quot; para um volume único, ou volumes para as diskettes.</source>
        <translation>The definition asks for diskettes without volumes (Options %1): in the definition editor, choose &quot;Hard Disk&quot; for a single volume, or volumes for the diskettes.</translation>
    </message>
    <message>
        <source>A etiqueta &quot;%1&quot; ocupa %2 bytes no formato %3 desta cópia e o arquivo só guarda %4 bytes da etiqueta: numa cópia para diskettes, encurte-a (neste formato uma letra acentuada ocupa 2 bytes ou mais).</source>
        <translation>The label &quot;%1&quot; takes %2 bytes in the %3 format of this backup and the archive keeps only %4 bytes of the label: for a backup to diskettes, shorten it (in this format an accented letter takes 2 bytes or more).</translation>
    </message>
    <message>
        <source>A etiqueta &quot;%1&quot; ocupa %2 bytes no formato %3 desta cópia e o arquivo só guarda %4 bytes da etiqueta: numa cópia para diskettes, encurte-a.</source>
        <translation>The label &quot;%1&quot; takes %2 bytes in the %3 format of this backup and the archive keeps only %4 bytes of the label: for a backup to diskettes, shorten it.</translation>
    </message>
</context>
<context>
    <name>WalkReport</name>
    <message>
        <source>pasta oculta não entrada: </source>
        <translation>hidden folder not entered: </translation>
    </message>
    <message>
        <source>pastas ocultas não entradas: </source>
        <translation>hidden folders not entered: </translation>
    </message>
</context>
<context>
    <name>ZstdCodec</name>
    <message>
        <source>o dicionário zstd da cópia está danificado</source>
        <translation>the backup&apos;s zstd dictionary is damaged</translation>
    </message>
    <message>
        <source>o bloco zstd declara %1 bytes e o catálogo regista %2</source>
        <translation>the zstd block declares %1 bytes and the catalogue records %2</translation>
    </message>
    <message>
        <source>o bloco zstd tem bytes a mais depois do fim</source>
        <translation>the zstd block has extra bytes after its end</translation>
    </message>
    <message>
        <source>o bloco zstd precisa de um dicionário que a cópia não tem</source>
        <translation>the zstd block needs a dictionary the backup does not have</translation>
    </message>
    <message>
        <source>o bloco zstd foi feito com o dicionário de outra cópia</source>
        <translation>the zstd block was made with another backup&apos;s dictionary</translation>
    </message>
    <message>
        <source>o bloco zstd está danificado (%1)</source>
        <translation>the zstd block is damaged (%1)</translation>
    </message>
    <message>
        <source>o bloco zstd expande-se em mais de %1 bytes</source>
        <translation>the zstd block expands to more than %1 bytes</translation>
    </message>
    <message>
        <source>o bloco zstd acaba antes do fim</source>
        <translation>the zstd block ends before its end</translation>
    </message>
</context>
<context>
    <name>salvor::TFormDoBackup</name>
    <message>
        <source>Cancelado — a cópia anterior ficou intacta.</source>
        <translation>Cancelled — the previous backup is intact.</translation>
    </message>
    <message>
        <source>Cancelado — nenhuma cópia foi feita.</source>
        <translation>Cancelled — no backup was made.</translation>
    </message>
    <message>
        <source>Executar backup : </source>
        <translation>Run backup : </translation>
    </message>
    <message>
        <source>Executar Backup</source>
        <translation>Run Backup</translation>
    </message>
    <message>
        <source>&amp;Executar</source>
        <translation>&amp;Run</translation>
    </message>
    <message>
        <source>Formatar disquetes</source>
        <translation>Format diskettes</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>&amp;Cancelar</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>A cópia não guardou tudo o que encontrou:
</source>
        <translation>The backup did not keep everything it found:
</translation>
    </message>
    <message>
        <source>
... e mais %1.</source>
        <translation>
... and %1 more.</translation>
    </message>
</context>
</TS>
