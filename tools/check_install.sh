#!/usr/bin/env bash
# Builds the Debian package (tools/package.sh) and checks what is installed:
# the files of an install into a scratch DESTDIR, the installed beresta-cli
# on every example's walkthrough, the desktop entry, the metainfo, the file
# types (also what the desktop makes of a quest and a save), the manual
# pages and the shell's completion; then lintian on the package (no error)
# and its file list against the install's. Run by tools/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh --package >/dev/null
deb=$(bash tools/package.sh | tail -1)
build=build-package
id=io.github.beresta.Beresta
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() {
  echo "check_install: $*"
  failures=$((failures + 1))
}

DESTDIR="$root/dest" cmake --install "$build" --prefix /usr >/dev/null
dest="$root/dest/usr"
share="$dest/share"

# Every file the desktop and the manuals need is there.
expected=(
  games/beresta games/beresta-cli
  "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"
  "share/mime/packages/$id.xml" "share/icons/hicolor/scalable/apps/$id.svg"
  share/man/man6/beresta.6.gz share/man/man6/beresta-cli.6.gz
  share/man/ru/man6/beresta.6.gz share/man/ru/man6/beresta-cli.6.gz
  share/bash-completion/completions/beresta-cli
  share/doc/beresta/copyright share/doc/beresta/changelog.gz
  share/beresta/examples/demo.qst share/beresta/examples/demo.walk share/beresta/examples/index.txt
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for f in examples/*.qst examples/*.walk; do expected+=("share/beresta/examples/$(basename "$f")"); done
for f in "${expected[@]}"; do [ -f "$dest/$f" ] || fail "the install has no /usr/$f"; done
for size in 16 22 24 32 48 64 128 256; do
  got=$(identify -format '%wx%h' "$share/icons/hicolor/${size}x${size}/apps/$id.png" 2>/dev/null || true)
  [ "$got" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
done

# The installed player plays the installed examples by their walkthroughs.
for walk in "$share"/beresta/examples/*.walk; do
  out=$("$dest/games/beresta-cli" test "$walk" 2>&1) || fail "$(basename "$walk"): $out"
done
[ "$("$dest/games/beresta-cli" --version)" = "beresta 0.3.0" ] || fail "beresta-cli --version"
[ "$("$dest/games/beresta" --version)" = "beresta 0.3.0" ] || fail "beresta --version"

desktop-file-validate "$share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" >"$root/appstream.log" 2>&1 ||
  { cat "$root/appstream.log"; fail "appstreamcli validate"; }
xmllint --noout "$share/mime/packages/$id.xml" || fail "xmllint on the file types"
for page in "$share"/man/man6/*.6.gz "$share"/man/ru/man6/*.6.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || echo failed)
  [ -z "$warnings" ] || fail "man warns about $page: $warnings"
done

# What the desktop makes of the files, by name and by their first bytes.
mkdir -p "$root/xdg/mime/packages"
cp "$share/mime/packages/$id.xml" "$root/xdg/mime/packages/"
update-mime-database "$root/xdg/mime" >/dev/null 2>&1
printf ':start\r\npln hi\r\n' >"$root/quest.qst"
"$dest/games/beresta-cli" --save "$root/game.bsave" "$root/quest.qst" >/dev/null
cp "$root/game.bsave" "$root/game-without-extension"
for pair in quest.qst=text/x-beresta-quest game.bsave=application/x-beresta-save \
  game-without-extension=application/x-beresta-save; do
  file=${pair%%=*} want=${pair#*=}
  got=$(XDG_DATA_HOME="$root/xdg" XDG_DATA_DIRS="$root/xdg:/usr/share" \
    gio info -a standard::content-type "$root/$file" | sed -n 's/.*standard::content-type: //p')
  [ "$got" = "$want" ] || fail "$file is taken for $got, not $want"
done

# The completion offers the tools, the encodings and files by kind.
mkdir -p "$root/files" && touch "$root/files/a.qst" "$root/files/b.walk" "$root/files/c.bsave"
completions=$(cd "$root/files" && bash -c '
  source /usr/share/bash-completion/bash_completion
  source "$1"
  complete_words() {
    COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"; COMP_POINT=${#COMP_LINE}; COMPREPLY=()
    _beresta_cli; echo "${COMPREPLY[*]}"
  }
  complete_words beresta-cli ""
  complete_words beresta-cli --encoding ""
  complete_words beresta-cli --choose u
  complete_words beresta-cli test ""
  complete_words beresta-cli --restore ""
  complete_words beresta-cli explore --s
' completion "$share/bash-completion/completions/beresta-cli")
want=$'check map test explore lsp a.qst\nauto utf-8 cp1251\nundo\nb.walk\nc.bsave\n--steps --seed'
[ "$completions" = "$want" ] || fail "the completion offers:"$'\n'"$completions"$'\n'"not:"$'\n'"$want"

# The package: no lintian error, and the files of the install.
lintian --tag-display-limit 0 "$deb" >"$root/lintian.log" 2>&1 || true
if grep -q '^E: ' "$root/lintian.log"; then
  grep '^E: ' "$root/lintian.log"
  fail "lintian reports errors"
fi
grep '^W: ' "$root/lintian.log" || true
diff <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort) \
  <(cd "$root/dest" && find . -type f -o -type l | sed 's|^\./||' | sort) ||
  fail "the package's files differ from the install's (< package, > install)"

if [ "$failures" -gt 0 ]; then
  echo "check_install: $failures failures"
  exit 1
fi
echo "check_install: $deb and its install are in order"
