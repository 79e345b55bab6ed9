#!/usr/bin/env bash
# changelog_test.sh SOURCE_DIR VERSION RELEASE_DATE PACKAGE_NAME: the project's version, release
# date (YYYY-MM-DD) and package name, as the build states them, agree with what debian/ keeps by
# hand: the top entry of debian/changelog (its version, a native one, and the day of its date in
# UTC, which the package's file times take) and the names in debian/control. scripts/package runs
# it too, before it builds.
set -uo pipefail
src=$1 version=$2 date=$3 name=$4
changelog="$src/debian/changelog" control="$src/debian/control"
failed=0

# field NAME: a field of the changelog's top entry.
field() {
    dpkg-parsechangelog -l "$changelog" -S "$1" 2>&1
}
# check WHAT EXPECTED ACTUAL
check() {
    if [[ "$2" == "$3" ]]; then
        echo "ok: $1 $2"
    else
        echo "FAILED: $1: the build says '$2', debian/ says '$3'"
        failed=1
    fi
}

stamp=$(field Timestamp)
check "version" "$version" "$(field Version)"
check "release date" "$date" "$(date -u -d "@$stamp" +%F 2>&1)"
check "source package in the changelog" "$name" "$(field Source)"
check "source package in debian/control" "$name" "$(sed -n 's/^Source: *//p' "$control")"
check "binary package in debian/control" "$name" "$(sed -n 's/^Package: *//p' "$control")"
exit $failed
