#!/bin/sh
# The manual page: ASCII only (accented letters are groff escapes, so it
# renders in any locale), no groff warnings, and `man -l` renders it without
# a message in the C locale and as UTF-8 text in a UTF-8 one.
# Usage: manual_page_test.sh PAGE
set -eu
page=$1
for program in groff man; do
  command -v $program >/dev/null 2>&1 || { echo "$program not found: skipped"; exit 77; }
done
fail() { echo "manual page: $*" >&2; exit 1; }

[ "$(LC_ALL=C tr -d '\011\012\040-\176' <"$page" | wc -c)" -eq 0 ] ||
  fail "bytes other than printable ASCII, tab and line feed"
warnings=$(LC_ALL=C groff -man -ww -z "$page" 2>&1) || fail "groff failed"
[ -z "$warnings" ] || fail "groff: $warnings"

for locale in C C.UTF-8; do
  messages=$(LC_ALL=$locale MANWIDTH=80 man -l "$page" 2>&1 >/dev/null) || fail "man -l failed"
  [ -z "$messages" ] || fail "man -l in $locale: $messages"
done
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "$(printf 'DESCRI\303\207\303\203O')" ||
  fail "accented heading not rendered in UTF-8"
