#!/usr/bin/env bash
# Checks that every folder includes only folders on a lower floor (or itself):
#   dos < runtime < config < ui < filewin < fileops < {tree viewer exec setup} < shell
# zlmigr, a program of its own, may include only config/settings.h.
set -u
cd "${1:-$(dirname "$0")/..}" || exit 2

floor() {
    case "$1" in
        dos) echo 0 ;; runtime) echo 1 ;; config) echo 2 ;; ui) echo 3 ;;
        filewin) echo 4 ;; fileops) echo 5 ;;
        tree|viewer|exec|setup) echo 6 ;; shell) echo 7 ;;
        *) echo -1 ;;
    esac
}

status=0
for folder in dos runtime config ui filewin fileops tree viewer exec setup shell zlmigr; do
    [ -d "$folder" ] || continue
    while IFS=: read -r file line text; do
        target=${text#*\"}
        target=${target%%/*}
        [ "$target" = "$folder" ] && continue
        if [ "$folder" = zlmigr ]; then
            [[ "$text" == *'"config/settings.h"'* ]] && continue
            echo "$file:$line: zlmigr includes ${text#*#include }" ; status=1; continue
        fi
        from=$(floor "$folder"); to=$(floor "$target")
        if [ "$to" -lt 0 ] || [ "$to" -ge "$from" ]; then
            echo "$file:$line: $folder/ (floor $from) includes $target/ (floor $to)"
            status=1
        fi
    done < <(grep -n '^#include "[a-z_]*/' "$folder"/*.cpp "$folder"/*.h 2>/dev/null)
done
[ $status -eq 0 ] && echo "every folder includes only folders below it"
exit $status
