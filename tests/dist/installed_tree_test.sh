#!/usr/bin/env bash
# Installs the build into a scratch prefix with `cmake --install` and uses the tree
# as a user would: each program answers --version and --help (GNU style, with no
# display), bin holds the programs and nothing else, each has its manual page with
# the help's Chinese texts as they stand, the menu entry starts an installed program
# with an installed icon, and each icon is the size its folder says.
#   installed_tree_test.sh BUILD_DIR VERSION APP_ID PROGRAM...
set -euo pipefail
build=$1 version=$2 app_id=$3
shift 3
programs=("$@")

prefix=$(mktemp -d /tmp/korvex88-installed-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --component korvex88 --prefix "$prefix" >/dev/null

# No display and no Qt platform: --help and --version are answered before any window.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
out=$prefix/out err=$prefix/err help=$prefix/help
for p in "${programs[@]}"; do
  exe=$prefix/bin/$p
  [[ -x $exe ]] || { fail "$p is not installed in bin"; continue; }

  status=0; "$exe" --version >"$out" 2>"$err" || status=$?
  [[ $status -eq 0 ]] || fail "$p --version ended with $status"
  [[ $(head -1 "$out") == "$p $version" ]] || fail "$p --version printed '$(head -1 "$out")', not '$p $version'"
  [[ ! -s $err ]] || fail "$p --version wrote to standard error: $(cat "$err")"

  status=0; "$exe" --help >"$out" 2>"$err" || status=$?
  [[ $status -eq 0 ]] || fail "$p --help ended with $status"
  cp "$out" "$help"
  grep -q "^Usage: $p " "$out" || fail "$p --help has no 'Usage: $p' line"
  grep -q -- "--version" "$out" || fail "$p --help does not name --version"
  [[ ! -s $err ]] || fail "$p --help wrote to standard error: $(cat "$err")"

  status=0; "$exe" --no-such-option >"$out" 2>"$err" || status=$?
  [[ $status -eq 2 ]] || fail "$p --no-such-option ended with $status, not 2"
  [[ ! -s $out ]] || fail "$p --no-such-option wrote to standard output"
  grep -q "Usage: $p" "$err" || fail "$p --no-such-option gave no usage on standard error"

  page=$prefix/share/man/man1/$p.1.gz
  if [[ -f $page ]]; then
    gzip -dc "$page" | grep -q "^\.TH \"\?${p^^}\"\? \"\?1\"\?" || fail "$page is not a section 1 page of $p"
    gzip -dc "$page" | grep -qF -- "$version" || fail "$page does not give version $version"
    # Every Chinese text of the help is in the page as it stands, not as question marks.
    gzip -dc "$page" >"$prefix/page"
    if grep -q '??' "$prefix/page" && ! grep -q '??' "$help"; then
      fail "$page has question marks where the help has none: $(grep -m1 '??' "$prefix/page")"
    fi
    while IFS= read -r chinese; do
      grep -qF -- "$chinese" "$prefix/page" || fail "$page lacks the help's \"$chinese\""
    done < <(LC_ALL=C.UTF-8 grep -oP '[^\x00-\x7F]+' "$help" | sort -u)
  else
    fail "no manual page $page"
  fi
done

# Nothing but the programs in bin: no tests, no benchmark, no bare window.
extra=$(comm -23 <(ls "$prefix/bin" | sort) <(printf '%s\n' "${programs[@]}" | sort))
[[ -z $extra ]] || fail "bin holds more than the programs: $extra"

desktop=$prefix/share/applications/$app_id.desktop
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[[ -x $prefix/bin/$exec_program ]] || fail "the menu entry runs '$exec_program', which is not installed"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[[ $icon == "$app_id" ]] || fail "the menu entry's icon is '$icon', not $app_id"
[[ -f $prefix/share/icons/hicolor/scalable/apps/$icon.svg ]] || fail "no scalable icon $icon.svg"
sizes=0
for png in "$prefix"/share/icons/hicolor/*x*/apps/"$icon".png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  file -b "$png" | grep -q "PNG image data, ${size/x/ x }," || fail "$png is not a $size PNG: $(file -b "$png")"
  sizes=$((sizes + 1))
done
[[ $sizes -ge 6 ]] || fail "only $sizes PNG sizes of the icon"
[[ -f $prefix/share/metainfo/$app_id.metainfo.xml ]] || fail "no metainfo $app_id.metainfo.xml"
[[ -f $prefix/share/doc/korvex88/copyright ]] || fail "no copyright file"

[[ $failures -eq 0 ]] || exit 1
echo "installed tree: ${#programs[@]} programs answer --version and --help; $sizes icon sizes; menu entry, metainfo, manual pages, copyright"
