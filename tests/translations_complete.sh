#!/usr/bin/env bash
# Fails when a text of the tool has no English: lupdate over the tree into a copy of
# translations/korvex88_en.ts finds a text the file lacks or one still unfinished, or
# lrelease reports an unfinished translation. Names each such text.
# Usage: translations_complete.sh SOURCE_DIR LUPDATE LRELEASE
set -euo pipefail
source_dir=$1 lupdate=$2 lrelease=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source_dir/translations/korvex88_en.ts" "$work/gathered.ts"
(cd "$source_dir" && LUPDATE=$lupdate scripts/update-translations "$work/gathered.ts")

# A message whose translation is unfinished, with its context and source text.
missing=$(awk '
  /<name>/ { sub(/.*<name>/, ""); sub(/<\/name>.*/, ""); context = $0 }
  /<source>/ { source = $0; sub(/.*<source>/, "", source); sub(/<\/source>.*/, "", source) }
  /<translation type="unfinished"/ { print "  " context ": " source }
' "$work/gathered.ts")
if [[ -n "$missing" ]]; then
  echo "These texts have no English in translations/korvex88_en.ts (run scripts/update-translations and write it):"
  echo "$missing"
  exit 1
fi
if ! cmp -s "$work/gathered.ts" "$source_dir/translations/korvex88_en.ts"; then
  echo "translations/korvex88_en.ts is not what scripts/update-translations makes of the tree:"
  diff "$source_dir/translations/korvex88_en.ts" "$work/gathered.ts" | head -40
  exit 1
fi
report=$("$lrelease" "$source_dir/translations/korvex88_en.ts" -qm "$work/en.qm" 2>&1)
echo "$report"
grep -q " 0 unfinished" <<<"$report" || { echo "lrelease reports unfinished translations"; exit 1; }
