#!/usr/bin/env bash
# version_check_test.sh SOURCE_DIR VERSION: the package build (debian/rules, before it configures)
# goes on where debian/changelog's top entry states the version CMakeLists.txt states, less the
# parts Debian adds without touching the sources (an epoch, a revision, a binary-only rebuild's
# +bN), and stops, naming both versions, where the sources' own version differs (dch -i alone on
# a native package: VERSION+nmu1).
set -uo pipefail
src=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$src/debian" "$src/CMakeLists.txt" "$work/"
failed=0

# case CHANGELOG_VERSION EXPECTED(go|stop)
case_() {
    sed -i "1s/([^)]*)/($1)/" "$work/debian/changelog"
    local out status=0
    out=$(cd "$work" && make -s -f debian/rules execute_before_dh_auto_configure 2>&1) || status=$?
    if [[ $2 == go && $status -eq 0 ]] ||
        [[ $2 == stop && $status -ne 0 && $out == *"debian/changelog $1,"* &&
            $out == *"CMakeLists.txt $version "* ]]; then
        echo "ok: $1: $2"
    else
        echo "FAILED: $1: expected $2, status $status: $out"
        failed=1
    fi
}

case_ "$version" go
case_ "$version+b1" go
case_ "1:$version" go
case_ "$version-1" go
case_ "$version-1.1+b2" go
case_ "$version+nmu1" stop
case_ "$version+nmu1+b1" stop
case_ "$version+bpo1" stop
case_ "$version.1" stop
exit $failed
