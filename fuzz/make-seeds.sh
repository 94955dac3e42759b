#!/usr/bin/env bash
# Makes the seed corpora of the fuzz targets from real archives and definitions that salvor-cli
# makes, into fuzz/corpus/<target>/. With a libFuzzer build directory as second argument, each
# corpus is then minimised with -merge=1 (only inputs that add coverage are kept).
# Usage: fuzz/make-seeds.sh [BUILD_DIR (default build)] [FUZZ_BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
fuzz_build=${2:-}
cli="$build/salvor-cli"
[ -x "$cli" ] || { echo "no $cli: build salvor-cli first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seeds="$work/seeds"
for t in catalogue restore ini definition lzss_expand lzss_roundtrip; do mkdir -p "$seeds/$t"; done

# A small tree: text, repeated text, bytes, an empty file, accents and blanks in names, a
# subdirectory.
src="$work/src"
mkdir -p "$src/sub dir/fundo"
printf 'Relatório de contas\r\nLinha 2\r\n' >"$src/relatório.txt"
for i in $(seq 1 40); do printf 'linha %d da folha de cálculo\n' "$i"; done >"$src/folha.csv"
head -c 700 /dev/urandom >"$src/sub dir/dados.bin"
: >"$src/sub dir/vazio.txt"
printf 'abcabcabcabcabcabcabcabcabcabcabc' >"$src/sub dir/fundo/é mesmo.doc"

# definition NAME LABEL OPTIONS VOLSIZES then section lines "PATH|INCLUDE|EXCLUDE|RECURSE"...
definition() {
  local file=$1 label=$2 options=$3 volsizes=$4
  shift 4
  {
    printf '[Info]\r\nTitle=Sementes\r\nAuthor=Salvor\r\nDate=45000,5\r\nNotes=Cópia de teste\r\n'
    printf 'Label=%s\r\nDestination=%s\r\nSections=%d\r\nOptions=%d\r\nVolSizes=%d\r\n' \
      "$label" "$work/out" "$#" "$options" "$volsizes"
    local i=1
    for s in "$@"; do
      IFS='|' read -r path include exclude recurse <<<"$s"
      printf '[Section%d]\r\nPath=%s\r\nInclude=%s\r\nExclude=%s\r\nRecurse=%s\r\n' \
        "$i" "$path" "$include" "$exclude" "$recurse"
      i=$((i + 1))
    done
  } | iconv -f UTF-8 -t WINDOWS-1252 >"$file"
}

# A tree that only version 103 holds: a name with "\", one beginning "C:", an empty directory,
# permission bits of a private file and of a script.
src103="$work/src103"
mkdir -p "$src103/barra\\pasta" "$src103/vazia"
printf 'privado\n' >"$src103/privado.txt" && chmod 600 "$src103/privado.txt"
printf '#!/bin/sh\necho ola\n' >"$src103/correr.sh" && chmod 755 "$src103/correr.sh"
printf 'unidade' >"$src103/C:nome.txt"
printf 'dentro dentro dentro' >"$src103/barra\\pasta/a\\b.txt"

definition "$work/one.zdf" UM 6 1440 "$src|*.*||-1"
definition "$work/ext.zdf" EXT 6 1440 "$src103|*.*||-1"
definition "$work/extvol.zdf" EXTVOL 18 1 "$src103|*.*||-1"
# The full format (version 104): the same tree and a photo-like file that is stored as it is.
head -c 40000 /dev/urandom >"$src103/foto.jpg"
# and links of every kind: to a file, to a folder, dangling, absolute, and a hard link.
mkdir -p "$work/srcfull/pasta"
cp -r "$src103/." "$work/srcfull/"
ln -s privado.txt "$work/srcfull/para-ficheiro"
ln -s pasta "$work/srcfull/para-pasta"
ln -s nao/existe "$work/srcfull/quebrada"
ln -s /etc/hostname "$work/srcfull/pasta/absoluta"
ln "$work/srcfull/correr.sh" "$work/srcfull/pasta/outro-nome.sh"
definition "$work/full.zdf" FULL 6 1440 "$work/srcfull|*.*||-1"
sed -i 's/^\[Info\]\r$/[Info]\r\nFormat=full\r/' "$work/full.zdf"
definition "$work/two.zdf" DOIS 6 1440 "$src|*.txt;*.csv|folha*|0" "*1*sub dir|*.*||0"
definition "$work/empty.zdf" VAZIO 6 1440
definition "$work/volumes.zdf" VOLUMES 18 1 "$src|*.*||-1"
for d in one two empty volumes ext extvol full; do
  "$cli" backup "$work/$d.zdf" >/dev/null 2>&1
  cp "$work/$d.zdf" "$seeds/definition/$d.zdf"
  cp "$work/$d.zdf" "$seeds/ini/$d.zdf"
done
cp tests/data/contabilidade.zdf "$seeds/definition/"
cp tests/data/contabilidade.zdf "$seeds/ini/"
printf '[Lista de Frequentes]\r\nCount=1\r\nFile1=/home/u/copia.zdf\r\n[/home/u/copia.zdf]\r\nFilename=/home/u/copia.zdf\r\nTitle=Cópia\r\nLastdate=45000,5\r\n' |
  iconv -f UTF-8 -t WINDOWS-1252 >"$seeds/ini/mbackup.ini"

# The full format keeping versions (106): a second run refers to the first set for what did not
# change.
definition "$work/versoes.zdf" VERSOES 6 1440 "$src|*.*||-1"
sed -i 's/^\[Info\]\r$/[Info]\r\nFormat=full\r\nKeepLast=3\r/' "$work/versoes.zdf"
"$cli" backup "$work/versoes.zdf" >/dev/null 2>&1
sleep 1
printf 'mudou\n' >>"$src/folha.csv"
"$cli" backup "$work/versoes.zdf" >/dev/null 2>&1

for a in UM DOIS VAZIO EXT FULL VERSOES; do
  cp "$work/out/$a.ZPV" "$seeds/catalogue/$a.ZPV"
  cp "$work/out/$a.ZPV" "$seeds/restore/$a.ZPV"
done
# The first version, whose catalogue is packed alone (the newest copies records from it).
for f in "$work"/out/VERSOES-*.ZPV; do
  cp "$f" "$seeds/catalogue/VERSOES-BASE.ZPV"
  cp "$f" "$seeds/restore/VERSOES-BASE.ZPV"
done
cp "$work/out/VOLUMES.ZPV" "$seeds/catalogue/VOLUMES.ZPV"
cp "$work/out/EXTVOL.ZPV" "$seeds/catalogue/EXTVOL.ZPV"

# The codec: files of the tree as plain input, and their LZSS streams.
for f in "$src/relatório.txt" "$src/folha.csv" "$src/sub dir/dados.bin" "$src/sub dir/fundo/é mesmo.doc"; do
  base=$(basename "$f" | tr -c 'A-Za-z0-9.\n' '_')
  cp "$f" "$seeds/lzss_roundtrip/$base"
  "$cli" codec compress "$f" "$seeds/lzss_expand/$base.lzss" >/dev/null
done

for t in catalogue restore ini definition lzss_expand lzss_roundtrip; do
  mkdir -p "fuzz/corpus/$t"
  if [ -n "$fuzz_build" ]; then
    # Keeps what is already committed, adds what brings new coverage.
    "$fuzz_build/fuzz/fuzz_$t" -merge=1 "fuzz/corpus/$t" "$seeds/$t" 2>/dev/null
  else
    cp "$seeds/$t"/* "fuzz/corpus/$t/"
  fi
  echo "$t: $(ls "fuzz/corpus/$t" | wc -l) inputs, $(du -sk "fuzz/corpus/$t" | cut -f1) KB"
done
