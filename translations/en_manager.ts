<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt_PT">
<context>
    <name>ListEntry</name>
    <message>
        <source>(data inválida)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>nunca...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;sem titulo&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;autor nao especificado&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ainda não há cópias recentes: para repor uma cópia, escolha-a com &quot;Outro...&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Escolha primeiro, na lista, a cópia a repor.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(ficheiro em falta)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NewDefinition</name>
    <message>
        <source>Novo backup</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScheduleLines</name>
    <message>
        <source>Cancelado - %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TMessageBox</name>
    <message>
        <source>Informação</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirmação</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aviso</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Erro</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TRunPanel</name>
    <message>
        <source>Informação</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progresso</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Secção</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detalhes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Secções</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ficheiro actual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 de %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Detalhes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quer mesmo cancelar ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quer mesmo interromper ?</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>salvor: não há ecrã aqui; inicie-o com &apos;xvfb-run -a salvor&apos;, ou use salvor-cli.
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>salvor::TEntryDelegate</name>
    <message>
        <source>Última execução:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1. Falhou: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Próxima execução:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Falhou: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>salvor::TFormAbout</name>
    <message>
        <source>Qt %1 (compilado com %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Acerca do Salvor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cópias de segurança de pastas para um disco, uma pasta ou diskettes, com histórico de versões, verificação, dados de recuperação e agendamentos.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usa as bibliotecas:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Fechar</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>salvor::TFormBackupManager</name>
    <message>
        <source>Qualquer ficheiro (*.* *)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Criação de Seguranças</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lista de Frequentes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Executar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;ditar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Nova definição...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adicionar e&amp;xistente...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ainda não há definições de backup.

Uma definição diz que directórios copiar e para onde. Crie uma com &quot;Nova definição...&quot; ou junte uma que já tenha com &quot;Adicionar existente...&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reposição de Seguranças</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lista de Recentes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Outro...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Repôr</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Procurar ficheiro...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Executar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Editar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adicionar definição</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remover definição</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nova definição...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Versões...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Verificar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Indique ficheiros de definição de backup...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Definições de Backup (*.zdf)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Indique um ficheiro de backup...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backups (*.zpv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nome do ficheiro da nova definição</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O ficheiro de definição %1 já não existe.
Quer retirá-lo da lista ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ficheiro</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Adicionar existente...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Remover definição</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cópias</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Veri&amp;ficar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abrir &amp;outra cópia...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Agendamentos...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A&amp;juda</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ajuda do Salvor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A&amp;cerca do Salvor...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>salvor::TFormFindFile</name>
    <message>
        <source>Procurar ficheiro nas cópias recentes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Nome ou máscara (*.doc, fotos/*):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Procurar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Parar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nome</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Secção</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tamanho</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data, hora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cópia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data da cópia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Abrir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Fechar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cópia na lista.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cópias na lista.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A ler a cópia %1 de %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Procura interrompida: %1 de %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cópia lida.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cópias lidas.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nenhum ficheiro encontrado.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ficheiro encontrado.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ficheiros encontrados.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cópia não pôde ser lida.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cópias não puderam ser lidas.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>salvor::TFormSchedules</name>
    <message>
        <source>Agendamentos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Definição</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quando</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Próxima execução</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Última execução</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resultado</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Actualizar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Fechar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nenhuma definição está agendada.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>definição agendada</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>definições agendadas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>não vai correr</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>não vão correr</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: a última execução falhou: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>salvor::TFormVersions</name>
    <message>
        <source>Versões</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ficheiros</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tamanho</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mantida por</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Procurar ficheiro...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Abrir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Fechar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Versões de %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(sem data)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>incompleto: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não há cópias desta definição em %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>versão que pode ser aberta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>versões que podem ser abertas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>incompleta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>incompletas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Procurar ficheiro nas versões de %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>salvor::THelpWindow</name>
    <message>
        <source>Ajuda do Salvor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Voltar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Índice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Fechar</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>salvor::TRepairOffer</name>
    <message>
        <source>Nada a reparar.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Esta cópia não tem dados de recuperação: não pode ser reparada.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Os dados de recuperação podem reconstruir os volumes danificados ou em falta de %1. Reparar agora?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Reparar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reconstruir os volumes danificados de %1 com os dados de recuperação?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
