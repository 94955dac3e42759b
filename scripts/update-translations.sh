#!/bin/sh
# Keeps the English catalogues (translations/en_*.ts) in step with the texts marked in the
# sources: tr() and QCoreApplication::translate() in the windows, Tr() and TrNoop() in the
# Qt-free code. New texts come in unfinished, for a translator to fill in (Qt Linguist or any
# editor); texts no longer in the sources are dropped.
#   scripts/update-translations.sh            update the .ts files in place
#   scripts/update-translations.sh --check [LUPDATE]
#                                             update copies and fail, naming them, when any text
#                                             has no English translation (the test
#                                             translations_complete)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
check=no
if [ "${1:-}" = "--check" ]; then check=yes; shift; fi
lupdate=${1:-}
if [ -z "$lupdate" ]; then
  for candidate in /usr/lib/qt6/bin/lupdate lupdate-qt6 lupdate; do
    if command -v "$candidate" >/dev/null 2>&1; then lupdate=$candidate; break; fi
  done
fi
[ -n "$lupdate" ] || { echo "lupdate not found (Debian: qt6-l10n-tools)" >&2; exit 2; }

# Each catalogue and the folders whose texts it holds.
areas="manager:manager widgets
editors:editors restore
cli:cli
backup:archive backup compression crypto definitions
integrity:history integrity platform routines schedule storage"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
echo "$areas" | while IFS=: read -r name folders; do
  ts="$root/translations/en_$name.ts"
  target=$ts
  if [ $check = yes ]; then target="$work/en_$name.ts"; cp "$ts" "$target"; fi
  dirs=""
  for folder in $folders; do dirs="$dirs $root/$folder"; done
  # Test files hold texts the program shows only to compare with them: not catalogued.
  find $dirs -maxdepth 1 \( -name '*.cpp' -o -name '*.h' \) ! -name '*_test.cpp' | sort \
    > "$work/$name.lst"
  # -I: lupdate follows the includes to learn each class's namespace, the context tr() uses.
  "$lupdate" -silent -I "$root" -locations none -no-obsolete -source-language pt_PT -target-language en \
    -tr-function-alias translate+=Tr,QT_TRANSLATE_NOOP+=TrNoop \
    "@$work/$name.lst" -ts "$target" 2> "$work/$name.err" || { cat "$work/$name.err" >&2; exit 2; }
  # lupdate's remarks on C++ it does not follow (qualified class definitions) are not ours.
  grep -v 'Ignoring definition of undeclared qualified class' "$work/$name.err" >&2 || true
  if [ $check = yes ]; then
    missing=$(grep -c 'type="unfinished"' "$target" || true)
    if [ "$missing" != 0 ]; then
      echo "translations/en_$name.ts: $missing text(s) without an English translation:" >&2
      # The source line before each unfinished translation.
      grep -B1 'type="unfinished"' "$target" | grep '<source>' | sed 's/^ */  /' >&2
      echo 1 > "$work/failed"
    fi
  fi
done
if [ -f "$work/failed" ]; then
  echo "Run scripts/update-translations.sh and translate what it adds." >&2
  exit 1
fi
exit $status
