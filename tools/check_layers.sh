#!/usr/bin/env bash
# Fails when a folder of src/ includes one that is not below it (README,
# "Layout of the code"). Run by ctest.
set -euo pipefail
cd "$(dirname "$0")/../src"
declare -A below=(
  [base]=""
  [arith]="base"
  [host]="base"
  [state]="base arith host"
  [expressions]="base arith host state"
  [runtime]="base arith host state expressions"
  [saves]="base arith host state expressions runtime"
  [cli]="base arith host state expressions runtime saves"
  [window]="base arith host state expressions runtime saves"
  [web]="base arith host state expressions runtime saves"
)
status=0
for dir in */; do
  dir=${dir%/}
  if [ -z "${below[$dir]+set}" ]; then
    echo "src/$dir: a folder the layer list does not know"
    status=1
    continue
  fi
  while IFS=: read -r file included; do
    folder=${included%%/*}
    [ "$folder" = "$dir" ] && continue
    case " ${below[$dir]} " in
      *" $folder "*) ;;
      *) echo "$file includes $included, which is not below $dir"; status=1 ;;
    esac
  done < <(grep -oH '^#include "[a-z_]*/[^"]*"' "$dir"/* | sed 's/#include "\(.*\)"/\1/')
done
exit $status
