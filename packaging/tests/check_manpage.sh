#!/usr/bin/env bash
# check_manpage.sh PAGE
# Formats the manual page PAGE as man shows it in a terminal of several
# widths and checks that each folder path it names stays whole on one line
# (never broken by hyphenation), and that groff reports nothing on it, as
# lintian's check runs it.
set -euo pipefail
. "$(dirname "$0")/common.sh"
page=$1

need_tool man man-db

# What the page names, as a reader would copy it into a shell.
paths=('$XDG_DATA_HOME/Vedran/newspaper-cost' '~/.local/share/Vedran/newspaper-cost')
export LC_ALL=C.UTF-8
for width in 40 50 60 70 80 100 132; do
  # man prints a minus sign for \-; a reader's terminal shows it as '-'.
  text=$(MANWIDTH=$width man -l "$page" 2>&1 | sed 's/\xe2\x88\x92/-/g')
  for path in "${paths[@]}"; do
    grep -qF -- "$path" <<<"$text" \
      || fail "at $width columns the path $path is broken across lines: $(grep -F -- 'Vedran' <<<"$text" || true)"
  done
done

warnings=$(MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "groff reports on $page: $warnings"
echo "manual page checked: the folder paths are whole at every width, groff reports nothing"
