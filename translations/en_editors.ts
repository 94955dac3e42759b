<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt_PT">
<context>
    <name>ArchiveChecksums</name>
    <message>
        <source>%1: conteúdo danificado (o código de verificação não confere)</source>
        <translation>%1: damaged contents (the check code does not match)</translation>
    </message>
    <message>
        <source>O catálogo de %1 não confere com o ficheiro de verificação %2</source>
        <translation>The catalogue of %1 does not match the check file %2</translation>
    </message>
    <message>
        <source>Sem ficheiro de verificação: só a estrutura pôde ser verificada.</source>
        <translation>No check file: only the structure could be verified.</translation>
    </message>
    <message>
        <source>Sem ficheiro de verificação: só a estrutura pôde ser verificada (%1).</source>
        <translation>No check file: only the structure could be verified (%1).</translation>
    </message>
</context>
<context>
    <name>CatalogueText</name>
    <message>
        <source>(data inválida)</source>
        <translation>(invalid date)</translation>
    </message>
    <message>
        <source>nenhuma</source>
        <translation>none</translation>
    </message>
    <message>
        <source>ligação simbólica</source>
        <translation>symbolic link</translation>
    </message>
    <message>
        <source>ligação física</source>
        <translation>hard link</translation>
    </message>
    <message>
        <source>igual a outro ficheiro</source>
        <translation>same as another file</translation>
    </message>
    <message>
        <source>normal (%1%)</source>
        <translation>normal (%1%)</translation>
    </message>
    <message>
        <source>numa versão anterior</source>
        <translation>in an earlier version</translation>
    </message>
</context>
<context>
    <name>LinkRestore</name>
    <message>
        <source>ligação simbólica aponta para fora da árvore reposta.</source>
        <translation>symbolic link points outside the restored tree.</translation>
    </message>
    <message>
        <source>ligações simbólicas apontam para fora da árvore reposta.</source>
        <translation>symbolic links point outside the restored tree.</translation>
    </message>
</context>
<context>
    <name>NeededSetsCheck</name>
    <message>
        <source>O conjunto %1, de que esta versão precisa, não foi encontrado em %2.</source>
        <translation>Set %1, which this version needs, was not found in %2.</translation>
    </message>
</context>
<context>
    <name>TArchiveVerifier</name>
    <message>
        <source>Secção %1, ficheiro %2 &apos;%3&apos;: nome repetido na pasta %4 (já na secção %5, ficheiro %6)</source>
        <translation>Section %1, file %2 &apos;%3&apos;: name repeated in folder %4 (already in section %5, file %6)</translation>
    </message>
    <message>
        <source>%1: o ficheiro de verificação não tem este ficheiro</source>
        <translation>%1: the check file does not have this file</translation>
    </message>
    <message>
        <source>Marca ZDFK em falta na posição %1</source>
        <translation>ZDFK mark missing at position %1</translation>
    </message>
    <message>
        <source>%1: InfoPos %2 difere da posição do registo %3</source>
        <translation>%1: InfoPos %2 differs from the record position %3</translation>
    </message>
    <message>
        <source>%1: DataPos %2 difere da posição dos dados %3</source>
        <translation>%1: DataPos %2 differs from the data position %3</translation>
    </message>
    <message>
        <source>%1: Discrepância entre nomes de ficheiros no directório e nos dados! (&apos;%2&apos;)</source>
        <translation>%1: File names in the directory and in the data do not match! (&apos;%2&apos;)</translation>
    </message>
    <message>
        <source>%1: nome que não pode ser reposto</source>
        <translation>%1: name that cannot be restored</translation>
    </message>
    <message>
        <source>%1: indicação de compressão %2 difere do catálogo %3</source>
        <translation>%1: compression mark %2 differs from the catalogue %3</translation>
    </message>
    <message>
        <source>%1: indicação de compressão %2 não corresponde aos tamanhos</source>
        <translation>%1: compression mark %2 does not match the sizes</translation>
    </message>
    <message>
        <source>%1: tamanho guardado %2 difere do catálogo %3</source>
        <translation>%1: stored size %2 differs from the catalogue %3</translation>
    </message>
    <message>
        <source>%1: tamanho guardado %2 passa o fim dos dados</source>
        <translation>%1: stored size %2 runs past the end of the data</translation>
    </message>
    <message>
        <source>%1: tamanho expandido %2 difere do tamanho registado %3</source>
        <translation>%1: expanded size %2 differs from the recorded size %3</translation>
    </message>
    <message>
        <source>Comprimento total %1 difere do tamanho dos dados %2</source>
        <translation>Total length %1 differs from the data size %2</translation>
    </message>
    <message>
        <source>Secção %1: %2</source>
        <translation>Section %1: %2</translation>
    </message>
    <message>
        <source>Secção %1, ficheiro %2 &apos;%3&apos;</source>
        <translation>Section %1, file %2 &apos;%3&apos;</translation>
    </message>
    <message>
        <source>A última entrada acaba na posição %1, a marca final está na posição %2</source>
        <translation>The last entry ends at position %1, the end mark is at position %2</translation>
    </message>
    <message>
        <source>Nada foi escrito: %1, %2, %3 em falta</source>
        <translation>Nothing was written: %1, %2, %3 missing</translation>
    </message>
    <message>
        <source>idêntico</source>
        <translation>identical</translation>
    </message>
    <message>
        <source>idênticos</source>
        <translation>identical</translation>
    </message>
    <message>
        <source>diferente</source>
        <translation>different</translation>
    </message>
    <message>
        <source>diferentes</source>
        <translation>different</translation>
    </message>
    <message>
        <source>(e mais %1)</source>
        <translation>(and %1 more)</translation>
    </message>
    <message>
        <source>Volumes danificados:</source>
        <translation>Damaged volumes:</translation>
    </message>
    <message>
        <source>Ficheiros danificados:</source>
        <translation>Damaged files:</translation>
    </message>
    <message>
        <source>Idênticos: %1, diferentes: %2, em falta: %3</source>
        <translation>Identical: %1, different: %2, missing: %3</translation>
    </message>
    <message>
        <source>Diferentes do disco:</source>
        <translation>Different from the disk:</translation>
    </message>
    <message>
        <source>Em falta no disco:</source>
        <translation>Missing from the disk:</translation>
    </message>
    <message>
        <source>O ficheiro não é uma cópia de segurança Salvor.</source>
        <translation>The file is not a Salvor backup.</translation>
    </message>
    <message>
        <source>Verificando volumes</source>
        <translation>Verifying volumes</translation>
    </message>
    <message>
        <source>CatSize %1 difere do fim do catálogo %2</source>
        <translation>CatSize %1 differs from the end of the catalogue %2</translation>
    </message>
    <message>
        <source>%1: a referência a outro conjunto (%2, posição %3) difere do catálogo</source>
        <translation>%1: the reference to another set (%2, position %3) differs from the catalogue</translation>
    </message>
    <message>
        <source>A última entrada acaba na posição %1, o catálogo está na posição %2</source>
        <translation>The last entry ends at position %1, the catalogue is at position %2</translation>
    </message>
</context>
<context>
    <name>TRestoreEngine</name>
    <message>
        <source>Reconstruindo dados</source>
        <translation>Rebuilding data</translation>
    </message>
    <message>
        <source>Operação em curso...</source>
        <translation>Operation in progress...</translation>
    </message>
    <message>
        <source>ficheiro mais recente do que a sua cópia foi mantido.</source>
        <translation>file newer than its backup copy was kept.</translation>
    </message>
    <message>
        <source>ficheiros mais recentes do que as suas cópias foram mantidos.</source>
        <translation>files newer than their backup copies were kept.</translation>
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
        <source>A verificação encontrou %1</source>
        <translation>The check found %1</translation>
    </message>
    <message>
        <source>problema:</source>
        <translation>problem:</translation>
    </message>
    <message>
        <source>problemas:</source>
        <translation>problems:</translation>
    </message>
    <message>
        <source>(e mais %1)</source>
        <translation>(and %1 more)</translation>
    </message>
    <message>
        <source>nome inválido</source>
        <translation>invalid name</translation>
    </message>
    <message>
        <source>Copiando</source>
        <translation>Copying</translation>
    </message>
    <message>
        <source>Discrepância entre nomes de ficheiros no directório e nos dados!</source>
        <translation>File names in the directory and in the data do not match!</translation>
    </message>
    <message>
        <source>sem destino neste sistema</source>
        <translation>no destination on this system</translation>
    </message>
    <message>
        <source>nos seus lugares</source>
        <translation>in their places</translation>
    </message>
    <message>
        <source>em %1</source>
        <translation>in %1</translation>
    </message>
    <message>
        <source> e </source>
        <translation> and </translation>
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
        <source>Antes de cancelar, já tinha sido reposto %1%2.</source>
        <translation>Before cancelling, %1 had already been restored%2.</translation>
    </message>
    <message>
        <source>Antes de cancelar, já tinham sido repostos %1%2.</source>
        <translation>Before cancelling, %1 had already been restored%2.</translation>
    </message>
    <message>
        <source>ficheiro dos outros volumes foi reposto.</source>
        <translation>file from the other volumes was restored.</translation>
    </message>
    <message>
        <source>ficheiros dos outros volumes foram repostos.</source>
        <translation>files from the other volumes were restored.</translation>
    </message>
    <message>
        <source>Não foi possível repor %1</source>
        <translation>Could not restore %1</translation>
    </message>
    <message>
        <source>ficheiro:</source>
        <translation>file:</translation>
    </message>
    <message>
        <source>ficheiros:</source>
        <translation>files:</translation>
    </message>
    <message>
        <source>
Secções gravadas em Windows não têm lugar neste sistema: escolha um destino (&quot;Mudar destino&quot; ou --target).</source>
        <translation>
Sections saved on Windows have no place on this system: choose a destination (&quot;Change target&quot; or --target).</translation>
    </message>
    <message>
        <source>o conteúdo não confere com o código de verificação</source>
        <translation>the contents do not match the check code</translation>
    </message>
    <message>
        <source>erro desconhecido</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>o ficheiro que partilha %1</source>
        <translation>the file it shares %1</translation>
    </message>
    <message>
        <source>a ligação não refere um ficheiro anterior deste arquivo</source>
        <translation>the link does not refer to an earlier file of this archive</translation>
    </message>
    <message>
        <source>Criando ligações</source>
        <translation>Creating links</translation>
    </message>
    <message>
        <source>a ligação substituiria uma pasta</source>
        <translation>the link would replace a folder</translation>
    </message>
</context>
<context>
    <name>salvor::TEncryptionBox</name>
    <message>
        <source>Cifra</source>
        <translation>Encryption</translation>
    </message>
    <message>
        <source>Ci&amp;frar a cópia</source>
        <translation>En&amp;crypt the backup</translation>
    </message>
    <message>
        <source>Quem tiver o disco ou o servidor das cópias não lê nomes nem conteúdos sem a palavra-passe. Só o formato Completo é cifrado: fica escolhido.</source>
        <translation>Whoever has the disk or the server of the backups cannot read names or contents without the password. Only the Complete format is encrypted: it is chosen.</translation>
    </message>
    <message>
        <source>Pala&amp;vra-passe:</source>
        <translation>Pass p&amp;hrase:</translation>
    </message>
    <message>
        <source>Repita-a:</source>
        <translation>Repeat it:</translation>
    </message>
    <message>
        <source>M&amp;udar a palavra-passe...</source>
        <translation>Chan&amp;ge the password...</translation>
    </message>
    <message>
        <source>Guardar no porta-c&amp;haves</source>
        <translation>Keep in the keyr&amp;ing</translation>
    </message>
    <message>
        <source>Cifrar a cópia: %1
A definição não foi gravada.</source>
        <translation>Encrypt the backup: %1
The definition was not saved.</translation>
    </message>
    <message>
        <source>O porta-chaves não pôde guardar a palavra-passe.</source>
        <translation>The keyring could not keep the password.</translation>
    </message>
    <message>
        <source>A palavra-passe foi mudada, mas o porta-chaves não a pôde guardar.</source>
        <translation>The password was changed, but the keyring could not keep it.</translation>
    </message>
    <message>
        <source>A palavra-passe foi mudada.</source>
        <translation>The password was changed.</translation>
    </message>
    <message>
        <source>Sem a palavra-passe nada se pode repor.</source>
        <translation>Without the password nothing can be restored.</translation>
    </message>
    <message>
        <source>As cópias seguintes não serão cifradas.</source>
        <translation>The next backups will not be encrypted.</translation>
    </message>
</context>
<context>
    <name>salvor::TFormBackupBrowser</name>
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
        <source>Reposição de Seguranças</source>
        <translation>Restore Backups</translation>
    </message>
    <message>
        <source>Directório</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Seleccionar &amp;tudo</source>
        <translation>Select &amp;all</translation>
    </message>
    <message>
        <source>&amp;Nenhum</source>
        <translation>&amp;None</translation>
    </message>
    <message>
        <source>&amp;Filtro:</source>
        <translation>&amp;Filter:</translation>
    </message>
    <message>
        <source>nome, parte do nome ou máscara (*.doc)</source>
        <translation>name, part of a name or mask (*.doc)</translation>
    </message>
    <message>
        <source>&amp;Repor seleccionados...</source>
        <translation>&amp;Restore selected...</translation>
    </message>
    <message>
        <source>Só o ficheiro encontrado está seleccionado: %1</source>
        <translation>Only the file found is selected: %1</translation>
    </message>
    <message>
        <source>ficheiro seleccionado</source>
        <translation>file selected</translation>
    </message>
    <message>
        <source>ficheiros seleccionados</source>
        <translation>files selected</translation>
    </message>
    <message>
        <source>%1 de %2 (%3 pelo filtro)</source>
        <translation>%1 of %2 (%3 by the filter)</translation>
    </message>
    <message>
        <source>escondido</source>
        <translation>hidden</translation>
    </message>
    <message>
        <source>escondidos</source>
        <translation>hidden</translation>
    </message>
    <message>
        <source>%1 de %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>Nenhum ficheiro seleccionado.</source>
        <translation>No file selected.</translation>
    </message>
</context>
<context>
    <name>salvor::TFormDoRestore</name>
    <message>
        <source>Comparar cada ficheiro da cópia com o que está no disco? Nada será escrito.</source>
        <translation>Compare each file of the backup with the one on disk? Nothing will be written.</translation>
    </message>
    <message>
        <source>A verificação encontrou %1</source>
        <translation>The check found %1</translation>
    </message>
    <message>
        <source>problema:</source>
        <translation>problem:</translation>
    </message>
    <message>
        <source>problemas:</source>
        <translation>problems:</translation>
    </message>
    <message>
        <source>(e mais %1)</source>
        <translation>(and %1 more)</translation>
    </message>
    <message>
        <source>Reposição de seguranças</source>
        <translation>Restore backup</translation>
    </message>
    <message>
        <source>Inactivo</source>
        <translation>Idle</translation>
    </message>
    <message>
        <source>&amp;Executar</source>
        <translation>R&amp;un</translation>
    </message>
    <message>
        <source>&amp;Verificar</source>
        <translation>&amp;Verify</translation>
    </message>
    <message>
        <source>Verificar a cópia com o seu ficheiro de verificação, sem escrever nada no disco.</source>
        <translation>Verify the backup against its check file, without writing anything to disk.</translation>
    </message>
    <message>
        <source>Ver &amp;Ficheiros</source>
        <translation>View &amp;Files</translation>
    </message>
    <message>
        <source>&amp;Mudar destino</source>
        <translation>Change &amp;target</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Verificação de Seguranças</source>
        <translation>Verify Backup</translation>
    </message>
    <message>
        <source>O ficheiro não é uma cópia de segurança Salvor.</source>
        <translation>The file is not a Salvor backup.</translation>
    </message>
    <message>
        <source>Ficam de fora desta cópia:</source>
        <translation>Left out of this backup:</translation>
    </message>
    <message>
        <source>Cópia de %1</source>
        <translation>Backed up %1</translation>
    </message>
    <message>
        <source>Introduza a diskette nº %1, por favor...</source>
        <translation>Please insert diskette no. %1...</translation>
    </message>
    <message>
        <source>Há %1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>ficheiro no destino mais recente do que a sua cópia:</source>
        <translation>file at the destination is newer than its backup copy:</translation>
    </message>
    <message>
        <source>ficheiros no destino mais recentes do que as suas cópias:</source>
        <translation>files at the destination are newer than their backup copies:</translation>
    </message>
    <message>
        <source>

Substituí-lo pela cópia?
Sim: substitui-o. Não: mantém-no (não é reposto). Cancelar: não repõe nada.</source>
        <translation>

Replace it with the backup copy?
Yes: replaces it. No: keeps it (it is not restored). Cancel: restores nothing.</translation>
    </message>
    <message>
        <source>

Substituí-los pelas cópias?
Sim: substitui-os. Não: mantém-nos (não são repostos). Cancelar: não repõe nada.</source>
        <translation>

Replace them with the backup copies?
Yes: replaces them. No: keeps them (they are not restored). Cancel: restores nothing.</translation>
    </message>
    <message>
        <source>Quer mesmo Fazer o Restore ?</source>
        <translation>Do you really want to restore?</translation>
    </message>
    <message>
        <source>&amp;Cancelar</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Seguranças</source>
        <translation>Backups</translation>
    </message>
    <message>
        <source>Inactivo...</source>
        <translation>Idle...</translation>
    </message>
    <message>
        <source>A ver os dados de recuperação...</source>
        <translation>Reading the recovery data...</translation>
    </message>
    <message>
        <source>carregue em «Reparar»</source>
        <translation>press &quot;Repair&quot;</translation>
    </message>
    <message>
        <source>

Os dados de recuperação podem reconstruir os volumes danificados. Reparar agora?</source>
        <translation>

The recovery data can rebuild the damaged volumes. Repair now?</translation>
    </message>
    <message>
        <source>&amp;Reparar</source>
        <translation>&amp;Repair</translation>
    </message>
    <message>
        <source>&amp;Fechar</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>

A cópia está danificada.</source>
        <translation>

The backup is damaged.</translation>
    </message>
    <message>
        <source>Verificação</source>
        <translation>Verification</translation>
    </message>
    <message>
        <source>Operação em curso...</source>
        <translation>Operation in progress...</translation>
    </message>
    <message>
        <source>OK: %1</source>
        <translation>OK: %1</translation>
    </message>
    <message>
        <source>ficheiro verificado</source>
        <translation>file verified</translation>
    </message>
    <message>
        <source>ficheiros verificados</source>
        <translation>files verified</translation>
    </message>
    <message>
        <source>Reparado</source>
        <translation>Repaired</translation>
    </message>
</context>
<context>
    <name>salvor::TFormEditarBackups</name>
    <message>
        <source>%1, incluir: %2, excluir: %3</source>
        <translation>%1, include: %2, exclude: %3</translation>
    </message>
    <message>
        <source>RÓTULO</source>
        <translation>LABEL</translation>
    </message>
    <message>
        <source>O rótulo dá o nome aos ficheiros da cópia: %1.ZPV (e %1.002, %1.003... quando a cópia é feita em vários volumes).</source>
        <translation>The label names the backup&apos;s files: %1.ZPV (and %1.002, %1.003... when the backup has several volumes).</translation>
    </message>
    <message>
        <source> Em diskettes o nome de um ficheiro tem no máximo 8 letras: o rótulo é cortado a 8.</source>
        <translation> On diskettes a file name has at most 8 letters: the label is cut to 8.</translation>
    </message>
    <message>
        <source>Aviso</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Backups (*.zdf)</source>
        <translation>Backups (*.zdf)</translation>
    </message>
    <message>
        <source>Informações</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Título:</source>
        <translation>Title:</translation>
    </message>
    <message>
        <source>Autor:</source>
        <translation>Author:</translation>
    </message>
    <message>
        <source>Data (dd/mm/aaaa)</source>
        <translation>Date (dd/mm/yyyy)</translation>
    </message>
    <message>
        <source>Hora (hh:mm)</source>
        <translation>Time (hh:mm)</translation>
    </message>
    <message>
        <source>Notas:</source>
        <translation>Notes:</translation>
    </message>
    <message>
        <source>Rótulo:</source>
        <translation>Label:</translation>
    </message>
    <message>
        <source>Volumes:</source>
        <translation>Volumes:</translation>
    </message>
    <message>
        <source>kbytes</source>
        <translation>kbytes</translation>
    </message>
    <message>
        <source>Destino:</source>
        <translation>Save to:</translation>
    </message>
    <message>
        <source>&amp;Procurar...</source>
        <translation>&amp;Browse...</translation>
    </message>
    <message>
        <source>Última execução deste backup : </source>
        <translation>Last run of this backup: </translation>
    </message>
    <message>
        <source>nunca...</source>
        <translation>never...</translation>
    </message>
    <message>
        <source>Opções</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Diskettes</source>
        <translation>Diskettes</translation>
    </message>
    <message>
        <source>Backup preparado para ser feito para diskettes</source>
        <translation>Backup set up to go to diskettes</translation>
    </message>
    <message>
        <source>Disco Rígido</source>
        <translation>Hard Disk</translation>
    </message>
    <message>
        <source>Backup preparado para ser feito para um disco rígido</source>
        <translation>Backup set up to go to a hard disk</translation>
    </message>
    <message>
        <source>Volume único</source>
        <translation>Single volume</translation>
    </message>
    <message>
        <source>O backup consiste num único volume de dados</source>
        <translation>The backup is a single data volume</translation>
    </message>
    <message>
        <source>Volumes de dimensão definida pelo espaço disponível</source>
        <translation>Volumes sized by the space available</translation>
    </message>
    <message>
        <source>Cada volume do backup ocupa o espaço disponível de cada diskette</source>
        <translation>Each volume of the backup fills the free space of each diskette</translation>
    </message>
    <message>
        <source>Volumes de dimensão fixa</source>
        <translation>Volumes of a fixed size</translation>
    </message>
    <message>
        <source>Cada volume do backup ocupa o mesmo espaço</source>
        <translation>Each volume of the backup takes the same space</translation>
    </message>
    <message>
        <source>Separação de Volumes por directórios</source>
        <translation>Volumes in separate folders</translation>
    </message>
    <message>
        <source>Cada volume do backup vai para um subdirectório do destino</source>
        <translation>Each volume of the backup goes to a subfolder of the destination</translation>
    </message>
    <message>
        <source>Detalhes</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Origem</source>
        <translation>Sources</translation>
    </message>
    <message>
        <source>&amp;Gravar</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>Grava a definição sem fechar a janela (Ctrl+S)</source>
        <translation>Saves the definition without closing the window (Ctrl+S)</translation>
    </message>
    <message>
        <source>Escolha Ficheiro</source>
        <translation>Choose File</translation>
    </message>
    <message>
        <source>Dê um nome ao ficheiro</source>
        <translation>Name the file</translation>
    </message>
    <message>
        <source>Volumes: só algarismos, o tamanho de cada volume em kbytes (1 a 2097151).</source>
        <translation>Volumes: digits only, the size of each volume in kbytes (1 to 2097151).</translation>
    </message>
    <message>
        <source>Data: só algarismos e &quot;/&quot; (dd/mm/aaaa).</source>
        <translation>Date: digits and &quot;/&quot; only (dd/mm/yyyy).</translation>
    </message>
    <message>
        <source>Hora: só algarismos e &quot;:&quot; (hh:mm).</source>
        <translation>Time: digits and &quot;:&quot; only (hh:mm).</translation>
    </message>
    <message>
        <source>Data impossível: %1 (dd/mm/aaaa).</source>
        <translation>Impossible date: %1 (dd/mm/yyyy).</translation>
    </message>
    <message>
        <source>Hora impossível: %1 (hh:mm).</source>
        <translation>Impossible time: %1 (hh:mm).</translation>
    </message>
    <message>
        <source>Volumes: de 1 a %1 kbytes.</source>
        <translation>Volumes: from 1 to %1 kbytes.</translation>
    </message>
    <message>
        <source>(novo)</source>
        <translation>(new)</translation>
    </message>
    <message>
        <source>Backup : %1 [alterado]</source>
        <translation>Backup: %1 [changed]</translation>
    </message>
    <message>
        <source>Backup : %1</source>
        <translation>Backup: %1</translation>
    </message>
    <message>
        <source>%1
Este ficheiro não existe. Quer criá-lo ?</source>
        <translation>%1
This file does not exist. Do you want to create it?</translation>
    </message>
    <message>
        <source>%1
Este valor não pode ser gravado. Quer fechar mesmo assim (o valor anterior fica) ?</source>
        <translation>%1
This value cannot be saved. Close anyway (the previous value stays)?</translation>
    </message>
    <message>
        <source>Esta definição foi alterada. Quer gravar ?</source>
        <translation>This definition has changed. Do you want to save it?</translation>
    </message>
    <message>
        <source>%1
Este valor não pode ser gravado. Quer gravar o resto da definição (o valor anterior fica) ?</source>
        <translation>%1
This value cannot be saved. Save the rest of the definition (the previous value stays)?</translation>
    </message>
    <message>
        <source>Gravada às %1</source>
        <translation>Saved at %1</translation>
    </message>
</context>
<context>
    <name>salvor::TFormRestoreTarget</name>
    <message>
        <source>Repor seleccionados</source>
        <translation>Restore selected</translation>
    </message>
    <message>
        <source>Nos locais de &amp;origem (os directórios das secções)</source>
        <translation>In the &amp;original places (the sections&apos; folders)</translation>
    </message>
    <message>
        <source>&amp;Noutra pasta, cada secção numa pasta com o seu nome:</source>
        <translation>&amp;Elsewhere, each section in a folder named after it:</translation>
    </message>
    <message>
        <source>&amp;Procurar...</source>
        <translation>&amp;Browse...</translation>
    </message>
    <message>
        <source>&amp;Repor</source>
        <translation>&amp;Restore</translation>
    </message>
    <message>
        <source>Cance&amp;lar</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>&amp;Deixar de fora %1</source>
        <translation>&amp;Leave out %1</translation>
    </message>
    <message>
        <source>ficheiro seleccionado que o filtro esconde</source>
        <translation>selected file that the filter hides</translation>
    </message>
    <message>
        <source>ficheiros seleccionados que o filtro esconde</source>
        <translation>selected files that the filter hides</translation>
    </message>
    <message>
        <source>Repor %1</source>
        <translation>Restore %1</translation>
    </message>
    <message>
        <source>ficheiro seleccionado:</source>
        <translation>selected file:</translation>
    </message>
    <message>
        <source>ficheiros seleccionados:</source>
        <translation>selected files:</translation>
    </message>
    <message>
        <source>Por exemplo: %1</source>
        <translation>For example: %1</translation>
    </message>
    <message>
        <source>Indique a pasta de destino como caminho completo.</source>
        <translation>Give the destination folder as a full path.</translation>
    </message>
</context>
<context>
    <name>salvor::TFormSelDir</name>
    <message>
        <source>Indique directório</source>
        <translation>Choose a folder</translation>
    </message>
    <message>
        <source>&amp;Pasta:</source>
        <translation>&amp;Folder:</translation>
    </message>
    <message>
        <source>Escreva o caminho de uma pasta e carregue em Enter para a escolher</source>
        <translation>Type the path of a folder and press Enter to choose it</translation>
    </message>
    <message>
        <source>&amp;Nova pasta...</source>
        <translation>&amp;New folder...</translation>
    </message>
    <message>
        <source>Cria uma pasta dentro da pasta aberta e abre-a</source>
        <translation>Creates a folder inside the open folder and opens it</translation>
    </message>
    <message>
        <source>&amp;Confirmar</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Cance&amp;lar</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>A pasta escrita não existe:
%1
Escreva o caminho de uma pasta que exista, ou escolha-a na lista.</source>
        <translation>The folder typed does not exist:
%1
Type the path of a folder that exists, or choose it in the list.</translation>
    </message>
    <message>
        <source>O caminho escrito não é uma pasta:
%1</source>
        <translation>The path typed is not a folder:
%1</translation>
    </message>
    <message>
        <source>A pasta não pode ser aberta:
%1</source>
        <translation>The folder cannot be opened:
%1</translation>
    </message>
    <message>
        <source>Escreva o nome da nova pasta.</source>
        <translation>Type the name of the new folder.</translation>
    </message>
    <message>
        <source>O nome da nova pasta tem um carácter que não pode ser usado.</source>
        <translation>The name of the new folder has a character that cannot be used.</translation>
    </message>
    <message>
        <source>O nome de uma pasta não pode ter &quot;/&quot;: %1</source>
        <translation>A folder name cannot contain &quot;/&quot;: %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; não pode ser o nome de uma pasta.</source>
        <translation>&quot;%1&quot; cannot be the name of a folder.</translation>
    </message>
    <message>
        <source>Já existe uma pasta com este nome:
%1</source>
        <translation>A folder with this name already exists:
%1</translation>
    </message>
    <message>
        <source>Já existe um ficheiro com este nome:
%1</source>
        <translation>A file with this name already exists:
%1</translation>
    </message>
    <message>
        <source>Nova pasta</source>
        <translation>New folder</translation>
    </message>
    <message>
        <source>Nome da nova pasta, dentro de %1:</source>
        <translation>Name of the new folder, inside %1:</translation>
    </message>
    <message>
        <source>A pasta não foi criada: %1</source>
        <translation>The folder was not created: %1</translation>
    </message>
</context>
<context>
    <name>salvor::TFormatBox</name>
    <message>
        <source>A mais rápida; cópias um pouco maiores.</source>
        <translation>The fastest; slightly larger backups.</translation>
    </message>
    <message>
        <source>Equilíbrio entre tempo e espaço (recomendada).</source>
        <translation>A balance of time and space (recommended).</translation>
    </message>
    <message>
        <source>A mais pequena; a cópia demora várias vezes mais.</source>
        <translation>The smallest; the backup takes several times longer.</translation>
    </message>
    <message>
        <source>Formato</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>C&amp;ompatível</source>
        <translation>C&amp;ompatible</translation>
    </message>
    <message>
        <source>Lido por qualquer programa deste formato: guarda só ficheiros e pastas.</source>
        <translation>Read by any program of this format: keeps only files and folders.</translation>
    </message>
    <message>
        <source>Comple&amp;to</source>
        <translation>Comple&amp;te</translation>
    </message>
    <message>
        <source>Guarda ligações, permissões e qualquer nome; fotos e filmes ficam tal como estão.</source>
        <translation>Keeps links, permissions and any name; photos and films are stored as they are.</translation>
    </message>
    <message>
        <source>Compre&amp;ssão:</source>
        <translation>Com&amp;pression:</translation>
    </message>
    <message>
        <source>Só o formato Completo comprime assim.</source>
        <translation>Only the Complete format compresses this way.</translation>
    </message>
    <message>
        <source>Uma cópia cifrada usa sempre o formato Completo.</source>
        <translation>An encrypted backup always uses the Complete format.</translation>
    </message>
</context>
<context>
    <name>salvor::THistoryBox</name>
    <message>
        <source>não</source>
        <translation>no</translation>
    </message>
    <message>
        <source>Histórico</source>
        <translation>History</translation>
    </message>
    <message>
        <source>Manter as últimas &amp;cópias:</source>
        <translation>&amp;Keep the last backups:</translation>
    </message>
    <message>
        <source>As cópias mais recentes que ficam (0 = só a última)</source>
        <translation>The most recent backups kept (0 = only the last)</translation>
    </message>
    <message>
        <source>Uma por &amp;dia, nos últimos:</source>
        <translation>One a &amp;day, for the last:</translation>
    </message>
    <message>
        <source>dias</source>
        <translation>days</translation>
    </message>
    <message>
        <source>A mais recente de cada um dos últimos dias com cópia (0 = não)</source>
        <translation>The newest of each of the last days with a backup (0 = no)</translation>
    </message>
    <message>
        <source>Uma por s&amp;emana, nas últimas:</source>
        <translation>One a &amp;week, for the last:</translation>
    </message>
    <message>
        <source>semanas</source>
        <translation>weeks</translation>
    </message>
    <message>
        <source>A mais recente de cada uma das últimas semanas com cópia (0 = não)</source>
        <translation>The newest of each of the last weeks with a backup (0 = no)</translation>
    </message>
    <message>
        <source>Uma por mês, nos últi&amp;mos:</source>
        <translation>One a &amp;month, for the last:</translation>
    </message>
    <message>
        <source>meses</source>
        <translation>months</translation>
    </message>
    <message>
        <source>A mais recente de cada um dos últimos meses com cópia (0 = não)</source>
        <translation>The newest of each of the last months with a backup (0 = no)</translation>
    </message>
    <message>
        <source>Em diskettes fica uma só cópia.</source>
        <translation>On diskettes only one backup is kept.</translation>
    </message>
    <message>
        <source>As diskettes são a sua rotação: cada cópia substitui a anterior.</source>
        <translation>The diskettes are their own rotation: each backup replaces the last.</translation>
    </message>
    <message>
        <source>cópia</source>
        <translation>backup</translation>
    </message>
    <message>
        <source>cópias</source>
        <translation>backups</translation>
    </message>
    <message>
        <source>Não é possível ler o destino: %1</source>
        <translation>Cannot read the destination: %1</translation>
    </message>
    <message>
        <source>Ainda não há cópias no destino.</source>
        <translation>No backups at the destination yet.</translation>
    </message>
    <message>
        <source>Ocupam hoje: %1, %2.</source>
        <translation>In use today: %1, %2.</translation>
    </message>
    <message>
        <source>Sem histórico: cada cópia substitui a anterior.</source>
        <translation>No history: each backup replaces the last.</translation>
    </message>
    <message>
        <source>Com esta regra: até %1.</source>
        <translation>With this rule: up to %1.</translation>
    </message>
    <message>
        <source>Sem histórico: cada cópia substitui a anterior, cerca de %1 (pela última cópia).</source>
        <translation>No history: each backup replaces the last, about %1 (by the last backup).</translation>
    </message>
    <message>
        <source>Sem histórico: cada cópia substitui a anterior, cerca de %1 (pelo tamanho das origens).</source>
        <translation>No history: each backup replaces the last, about %1 (by the size of the sources).</translation>
    </message>
    <message>
        <source>Com esta regra: até %1, cerca de %2 (pela última cópia).</source>
        <translation>With this rule: up to %1, about %2 (by the last backup).</translation>
    </message>
    <message>
        <source>Com esta regra: até %1, cerca de %2 (pelo tamanho das origens).</source>
        <translation>With this rule: up to %1, about %2 (by the size of the sources).</translation>
    </message>
    <message>
        <source>No formato completo cada cópia guarda só o que mudou; a cada tantos dias uma guarda tudo, sem precisar das anteriores, para levar consigo (0 = não)</source>
        <translation>In the full format each backup keeps only what changed; every so many days one keeps everything, needing none of the earlier ones, to carry away (0 = no)</translation>
    </message>
    <message>
        <source>Cóp&amp;ia completa a cada:</source>
        <translation>Complete backup ever&amp;y:</translation>
    </message>
</context>
<context>
    <name>salvor::TRecoveryBox</name>
    <message>
        <source>Dados de recuperação</source>
        <translation>Recovery data</translation>
    </message>
    <message>
        <source>Perce&amp;ntagem:</source>
        <translation>Perce&amp;ntage:</translation>
    </message>
    <message>
        <source>nenhuns</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Dados que reconstroem volumes danificados ou perdidos, até esta parte da cópia (0 = nenhuns): em diskettes, gravados numa diskette de recuperação pedida no fim</source>
        <translation>Data that rebuilds damaged or lost volumes, up to this share of the backup (0 = none): on diskettes, written to a recovery diskette asked for at the end</translation>
    </message>
    <message>
        <source>Dados que reconstroem volumes danificados ou perdidos, até esta parte da cópia (0 = nenhuns): escritos ao lado de cada cópia</source>
        <translation>Data that rebuilds damaged or lost volumes, up to this share of the backup (0 = none): written beside each backup</translation>
    </message>
    <message>
        <source>Sem dados de recuperação: um volume danificado não pode ser reconstruído.</source>
        <translation>No recovery data: a damaged volume cannot be rebuilt.</translation>
    </message>
    <message>
        <source>Ocupam %1% do tamanho de cada cópia.</source>
        <translation>They take %1% of the size of each backup.</translation>
    </message>
    <message>
        <source>Ocupam cerca de %1 por cópia (%2% da última cópia, %3).</source>
        <translation>They take about %1 per backup (%2% of the last backup, %3).</translation>
    </message>
    <message>
        <source>Ocupam cerca de %1 por cópia (%2% das origens, %3).</source>
        <translation>They take about %1 per backup (%2% of the sources, %3).</translation>
    </message>
</context>
<context>
    <name>salvor::TScheduleBox</name>
    <message>
        <source>Agendamento</source>
        <translation>Schedule</translation>
    </message>
    <message>
        <source>Nunca</source>
        <translation>Never</translation>
    </message>
    <message>
        <source>Diariamente</source>
        <translation>Daily</translation>
    </message>
    <message>
        <source>Semanalmente</source>
        <translation>Weekly</translation>
    </message>
    <message>
        <source>Mensalmente</source>
        <translation>Monthly</translation>
    </message>
    <message>
        <source>Segunda-feira</source>
        <translation>Monday</translation>
    </message>
    <message>
        <source>Terça-feira</source>
        <translation>Tuesday</translation>
    </message>
    <message>
        <source>Quarta-feira</source>
        <translation>Wednesday</translation>
    </message>
    <message>
        <source>Quinta-feira</source>
        <translation>Thursday</translation>
    </message>
    <message>
        <source>Sexta-feira</source>
        <translation>Friday</translation>
    </message>
    <message>
        <source>Sábado</source>
        <translation>Saturday</translation>
    </message>
    <message>
        <source>Domingo</source>
        <translation>Sunday</translation>
    </message>
    <message>
        <source>dia </source>
        <translation>day </translation>
    </message>
    <message>
        <source>Dia do mês (1 a 28: todos os meses o têm)</source>
        <translation>Day of the month (1 to 28: every month has it)</translation>
    </message>
    <message>
        <source>às</source>
        <translation>at</translation>
    </message>
</context>
<context>
    <name>salvor::TSectionChooser</name>
    <message>
        <source>&amp;Qual das definições de secção?</source>
        <translation>&amp;Which section definition?</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Cance&amp;lar</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>%1: %2, incluir: %3, com subpastas</source>
        <translation>%1: %2, include: %3, with subfolders</translation>
    </message>
    <message>
        <source>%1: %2, incluir: %3</source>
        <translation>%1: %2, include: %3</translation>
    </message>
    <message>
        <source>%1: %2, incluir: %3, excluir: %4, com subpastas</source>
        <translation>%1: %2, include: %3, exclude: %4, with subfolders</translation>
    </message>
    <message>
        <source>%1: %2, incluir: %3, excluir: %4</source>
        <translation>%1: %2, include: %3, exclude: %4</translation>
    </message>
</context>
<context>
    <name>salvor::TSectionDialog</name>
    <message>
        <source>&amp;Directório:</source>
        <translation>&amp;Folder:</translation>
    </message>
    <message>
        <source>&amp;Procurar...</source>
        <translation>&amp;Browse...</translation>
    </message>
    <message>
        <source>Abaixo de uma secção &amp;anterior:</source>
        <translation>Below an e&amp;arlier section:</translation>
    </message>
    <message>
        <source>subdirectório</source>
        <translation>subfolder</translation>
    </message>
    <message>
        <source>&amp;Incluir:</source>
        <translation>&amp;Include:</translation>
    </message>
    <message>
        <source>*.*   (máscaras separadas por ;)</source>
        <translation>*.*   (masks separated by ;)</translation>
    </message>
    <message>
        <source>&amp;Excluir:</source>
        <translation>E&amp;xclude:</translation>
    </message>
    <message>
        <source>Incluir &amp;subdirectórios</source>
        <translation>Include &amp;subfolders</translation>
    </message>
    <message>
        <source>Incluir pastas oc&amp;ultas</source>
        <translation>Include &amp;hidden folders</translation>
    </message>
    <message>
        <source>&amp;Nunca entrar em:</source>
        <translation>&amp;Never enter:</translation>
    </message>
    <message>
        <source>.cache;Trash   (nomes de pastas)</source>
        <translation>.cache;Trash   (folder names)</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Cance&amp;lar</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Adicionar secção</source>
        <translation>Add section</translation>
    </message>
    <message>
        <source>Alterar secção</source>
        <translation>Edit section</translation>
    </message>
    <message>
        <source>Indique o directório como caminho completo (por exemplo /home/ana/Documentos).</source>
        <translation>Give the folder as a full path (for example /home/ana/Documents).</translation>
    </message>
    <message>
        <source>%1
Este directório não existe agora (um disco por montar?). A secção fica definida; enquanto não existir, não dá ficheiros.</source>
        <translation>%1
This folder does not exist now (a disk not mounted?). The section stays defined; while it does not exist, it gives no files.</translation>
    </message>
</context>
<context>
    <name>salvor::TSectionListEditor</name>
    <message>
        <source>&amp;Adicionar...</source>
        <translation>&amp;Add...</translation>
    </message>
    <message>
        <source>A&amp;lterar...</source>
        <translation>&amp;Edit...</translation>
    </message>
    <message>
        <source>&amp;Remover</source>
        <translation>&amp;Remove</translation>
    </message>
    <message>
        <source>Esta definição ainda não tem secções: acrescente uma com &quot;Adicionar...&quot;.</source>
        <translation>This definition has no sections yet: add one with &quot;Add...&quot;.</translation>
    </message>
    <message>
        <source>Alterar secção</source>
        <translation>Edit section</translation>
    </message>
    <message>
        <source>Remover secção</source>
        <translation>Remove section</translation>
    </message>
    <message>
        <source>Quer remover a secção &quot;%1&quot; ?
%2</source>
        <translation>Remove the section &quot;%1&quot;?
%2</translation>
    </message>
</context>
</TS>
