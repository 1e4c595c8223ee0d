#!/usr/bin/env bash
# The project's version has its entry in the metainfo's releases and on top of the
# package's changelog, so that a new version cannot ship with the old notes.
#   release_notes_test.sh VERSION METAINFO CHANGELOG
set -euo pipefail
version=$1 metainfo=$2 changelog=$3
status=0
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)
[[ $newest == "$version" ]] || { echo "FAIL: the metainfo's newest release is '$newest', not $version" >&2; status=1; }
top=$(dpkg-parsechangelog -l "$changelog" -S Version)
[[ $top == "$version" ]] || { echo "FAIL: the changelog's top entry is '$top', not $version" >&2; status=1; }
[[ $status -eq 0 ]] && echo "release notes: metainfo and changelog begin with $version"
exit $status
