#!/usr/bin/env bash
# Every string of the window's own in the Russian and the English
# translation: lupdate run over the sources into copies of the .ts files
# finds no string that they lack, none left over, and none unfinished.
#   tests/window/translations_test.sh LUPDATE SOURCE_DIR
set -euo pipefail
lupdate=$1
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp "$src"/i18n/beresta_ru.ts "$src"/i18n/beresta_en.ts "$tmp"/
"$lupdate" -silent -source-language ru -no-obsolete -locations none -I "$src/.." \
  "$src"/*.cpp "$src"/*.h \
  -ts "$tmp"/beresta_ru.ts "$tmp"/beresta_en.ts
status=0
for ts in beresta_ru.ts beresta_en.ts; do
  if ! cmp -s "$src/i18n/$ts" "$tmp/$ts"; then
    echo "$ts is not up to date with the sources (cmake --build build --target update_translations):"
    diff "$src/i18n/$ts" "$tmp/$ts" | head -40 || true
    status=1
  fi
  if grep -n 'type="unfinished"' "$tmp/$ts"; then
    echo "$ts has strings without a translation"
    status=1
  fi
done
exit $status
