#!/usr/bin/env bash
# Builds the Debian package from a build tree's programs (nothing is compiled), unpacks it into a
# scratch root and checks what it installs: the files, the declared dependencies, the installed
# salvor-cli --help and salvor --help, and each manual page through man. Everything it makes is in
# one temporary directory, removed at the end whatever happens; the build tree's install manifest,
# which cpack's install rewrites, is put back as it was.
# Usage: CheckPackage.sh BUILD_DIR VERSION SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
source=$3

fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in cpack dpkg-deb dpkg-shlibdeps file man; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done
for program in salvor salvor-cli; do
  [ -x "$build/$program" ] || fail "$build/$program is not built"
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/salvor-package.XXXXXX")
manifest="$build/install_manifest.txt"
if [ -e "$manifest" ]; then cp -p "$manifest" "$scratch/manifest"; fi
clean_up() {
  if [ -e "$scratch/manifest" ]; then
    mv -f "$scratch/manifest" "$manifest"
  else
    rm -f "$manifest"
  fi
  rm -rf "$scratch"
}
trap clean_up EXIT

# cpack installs the build tree into its own staging folder under -B, strips it and packs it.
cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack"; }
deb="$scratch/out/salvor_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$scratch/out" >&2; fail "no $(basename "$deb")"; }

dpkg-deb --info "$deb" >"$scratch/info" || fail "dpkg-deb --info"
[ "$(dpkg-deb -f "$deb" Package)" = salvor ] || fail "Package is not salvor"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libzstd1 libxxhash0 libisal2 libqt6widgets6 libqt6core6 \
               qt6-qpa-plugins; do
  [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] ||
    fail "Depends lacks $library: $depends"
done

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
for path in usr/bin/salvor usr/bin/salvor-cli usr/share/applications/salvor.desktop \
            usr/share/icons/hicolor/scalable/apps/salvor.svg usr/share/mime/packages/salvor.xml \
            usr/share/man/man1/salvor.1.gz usr/share/man/man1/salvor-cli.1.gz \
            usr/share/man/en/man1/salvor.1.gz usr/share/man/en/man1/salvor-cli.1.gz \
            usr/share/doc/salvor/copyright usr/share/doc/salvor/changelog.gz; do
  [ -e "$root/$path" ] || fail "not in the package: /$path"
done
if [ -d "$source/docs/help" ]; then
  [ -d "$root/usr/share/salvor/help" ] || fail "the help pages are not in the package"
fi
! file "$root/usr/bin/salvor-cli" | grep -q "not stripped" || fail "salvor-cli is not stripped"

# The installed programs run from the scratch root (their libraries are the system's).
"$root/usr/bin/salvor-cli" --help >"$scratch/help" || fail "salvor-cli --help exited with $?"
# The help's language may change; its program name and command names do not.
grep -q "salvor-cli" "$scratch/help" || fail "salvor-cli --help: $(cat "$scratch/help")"
for command in show backup restore list find versions prune verify repair schedule passwd codec; do
  grep -q "^ *$command " "$scratch/help" || fail "salvor-cli --help lacks $command"
done
"$root/usr/bin/salvor" --help >"$scratch/usage" || fail "salvor --help exited with $?"
grep -q "salvor --restore" "$scratch/usage" || fail "salvor --help: $(cat "$scratch/usage")"

# Each page reads through man without a warning and names its program and its version.
check_page() {
  local page=$1 heading=$2
  MANWIDTH=80 man --warnings -E UTF-8 -l "$root/$page" >"$scratch/page" 2>"$scratch/warnings" ||
    fail "man -l /$page"
  [ ! -s "$scratch/warnings" ] || fail "man -l /$page: $(cat "$scratch/warnings")"
  grep -q "^$heading" "$scratch/page" || fail "/$page has no $heading"
  grep -q "Salvor $version" "$scratch/page" || fail "/$page does not name Salvor $version"
}
check_page usr/share/man/man1/salvor.1.gz NOME
check_page usr/share/man/man1/salvor-cli.1.gz "ESTADO DE SAÍDA"
check_page usr/share/man/en/man1/salvor.1.gz NAME
check_page usr/share/man/en/man1/salvor-cli.1.gz "EXIT STATUS"
# Every command and option that salvor-cli --help prints is in both of its pages.
options=$(grep -o -- '--[a-z][a-z-]*' "$scratch/help" | sort -u)
for page in usr/share/man/man1/salvor-cli.1.gz usr/share/man/en/man1/salvor-cli.1.gz; do
  MANWIDTH=200 man -E UTF-8 -l "$root/$page" >"$scratch/page"
  for option in $options; do
    grep -q -- "$option" "$scratch/page" || fail "/$page does not document $option"
  done
  for command in show backup restore list find versions prune verify repair schedule passwd codec; do
    grep -q "^ *$command " "$scratch/page" || fail "/$page does not document $command"
  done
done
echo "OK: $(basename "$deb") ($(du -h "$deb" | cut -f1)), Depends: $depends"
