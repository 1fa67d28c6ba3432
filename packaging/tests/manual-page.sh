#!/usr/bin/env bash
# Keeps a program's manual page and bash completion in step with its --help: every option
# that --help names is a term of the page (and a word of the completion, when the program
# has one), and every option that the page's OPTIONS section lists is in --help.
set -uo pipefail
program=$1 page=$2 completion=$3
name=$(basename "$program")
help=$("$program" --help) || { echo "$name --help failed"; exit 1; }
failures=0

mapfile -t helped < <(grep -oE '(^|[][[:space:]|(])--?[A-Za-z][A-Za-z0-9-]*' <<<"$help" | sed 's/^[^-]*//' | sort -u)
[ ${#helped[@]} -gt 0 ] || { echo "no options found in $name --help"; exit 1; }
for option in "${helped[@]}"; do
  grep -qF -- "*$option*" "$page" || { echo "$name: $option is in --help but not in $(basename "$page")"; failures=$((failures + 1)); }
  if grep -qE "^complete .* $name\$" "$completion"; then
    grep -qwF -- "$option" "$completion" || { echo "$name: $option is not completed"; failures=$((failures + 1)); }
  fi
done

mapfile -t paged < <(awk '/^# /{ inside = ($0 == "# OPTIONS") } inside' "$page" | grep -oE '^\*-[^*]*\*' | tr -d '*')
for option in "${paged[@]}"; do
  grep -qwF -- "$option" <<<"$help" || { echo "$name: the page lists $option, which --help does not know"; failures=$((failures + 1)); }
done

[ "$failures" -eq 0 ] && echo "$name: ${#helped[@]} options in --help, ${#paged[@]} in the manual page, all in step"
exit $(( failures > 0 ))
