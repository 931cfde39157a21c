#!/usr/bin/env bash
# Fails when a manual page and the program's --help disagree on the options
# or the tools they list, in English and in Russian, or when man warns about
# a page. Run by ctest:
#   tools/check_manuals.sh BERESTA_CLI [BERESTA]
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

# The long options a text names, one a line; a manual writes "-" as "\-".
options() { sed 's/\\-/-/g' | grep -o -- '--[a-z][a-z-]*' | sort -u; }
# The tools: "beresta-cli WORD" where WORD is no option.
tools() { sed 's/\\-/-/g; s/\\f[BIRP]//g; s/^\.B //' | grep -o 'beresta-cli [a-z][a-z]*' | sort -u; }

compare() {  # compare WHAT PAGE HELP_TEXT LISTER
  local what=$1 page=$2 help=$3 lister=$4
  if ! diff <(printf '%s\n' "$help" | $lister) <($lister <"$page") >/tmp/manual-diff.$$; then
    echo "$page and $what --help list different $lister (< help, > page):"
    cat /tmp/manual-diff.$$
    status=1
  fi
  rm -f /tmp/manual-diff.$$
}

check_page() {  # check_page PROGRAM PAGE LANG
  local program=$1 page=$2 lang=$3 help
  help=$(LANG=$lang LC_ALL= LC_MESSAGES= "$program" --help)
  compare "$(basename "$program") ($lang)" "$page" "$help" options
  [[ $(basename "$program") == beresta-cli ]] && compare "$(basename "$program") ($lang)" "$page" "$help" tools
  local warnings
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || echo "man failed")
  if [ -n "$warnings" ]; then
    echo "man warns about $page:"
    echo "$warnings"
    status=1
  fi
}

# The programs read the variable's name; the locale need not be installed.
ru=ru_RU.UTF-8
check_page "$1" man/beresta-cli.6 C
check_page "$1" man/ru/beresta-cli.6 "$ru"
if [ $# -ge 2 ]; then
  check_page "$2" man/beresta.6 C
  check_page "$2" man/ru/beresta.6 "$ru"
fi
exit $status
