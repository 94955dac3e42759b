<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt_PT">
<context>
    <name>salvor-cli</name>
    <message>
        <source>Salvor 6.0 - cópias de segurança</source>
        <translation>Salvor 6.0 - backups</translation>
    </message>
</context>
</TS>
