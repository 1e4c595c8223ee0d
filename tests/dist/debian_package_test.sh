#!/usr/bin/env bash
# Builds the Debian package with CPack from the build and checks it: its name and
# control fields (the description naming each program), that it holds exactly the
# files `cmake --install` puts under /usr, and that lintian finds no error in it.
#   debian_package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2

scratch=$(mktemp -d /tmp/korvex88-package-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; exit 1; }
deb=$scratch/out/korvex88_${version}_amd64.deb
[[ -f $deb ]] || { fail "no $(basename "$deb"): $(ls "$scratch/out")"; exit 1; }

field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == korvex88 ]] || fail "Package is '$(field Package)'"
[[ $(field Version) == "$version" ]] || fail "Version is '$(field Version)'"
[[ $(field Section) == electronics ]] || fail "Section is '$(field Section)'"
[[ -n $(field Maintainer) ]] || fail "no Maintainer"
depends=$(field Depends)
for needed in fonts-wqy-microhei qt6-translations-l10n libqt6widgets6 libqt6serialport6 libc6; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done

# The description tells of every program the package puts on the PATH.
description=$(field Description)
for program in $(dpkg-deb --contents "$deb" | awk '$6 ~ /^\.\/usr\/bin\// { sub(".*/", "", $6); print $6 }'); do
  [[ $description == *"$program"* ]] || fail "the Description does not name $program"
done

# The package's files against those of an install into /usr, both without directories.
DESTDIR=$scratch/root cmake --install "$build" --component korvex88 --prefix /usr >/dev/null
(cd "$scratch/root" && find . ! -type d | sort) >"$scratch/installed"
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$scratch/packed"
if ! diff -u "$scratch/installed" "$scratch/packed" >"$scratch/diff"; then
  fail "the package's files differ from the installed ones (- installed, + packed):"
  cat "$scratch/diff" >&2
fi
grep -q '^\./usr/share/doc/korvex88/copyright$' "$scratch/packed" || fail "no usr/share/doc/korvex88/copyright"
if grep '^\./usr/share/man/' "$scratch/packed" | grep -v '\.gz$'; then
  fail "manual pages not gzipped"
fi

# Errors fail the test; warnings and notes are shown for the reader.
status=0
lintian --fail-on error --display-info "$deb" >"$scratch/lintian" 2>&1 || status=$?
grep -v '^running with root privileges' "$scratch/lintian" || true
[[ $status -eq 0 ]] || fail "lintian reports errors"

[[ $failures -eq 0 ]] || exit 1
echo "$(basename "$deb"): $(wc -l <"$scratch/packed") files, the same as installed; lintian: no errors"
