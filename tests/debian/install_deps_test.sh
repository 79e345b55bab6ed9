#!/usr/bin/env bash
# install_deps_test.sh SOURCE_DIR: what scripts/install-deps installs for the package build is what
# debian/control's source paragraph asks for, as dpkg-checkbuilddeps reads it: of each set of
# alternatives the first that the architecture and the build profiles take (nocheck also where
# DEB_BUILD_OPTIONS says it), without versions or qualifiers, debhelper for debhelper-compat; then
# build-essential and the tools that check the package.
set -uo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/scripts" "$work/debian"
cp "$src/scripts/install-deps" "$src/scripts/format" "$work/scripts/"
arch=$(dpkg --print-architecture)
cat >"$work/debian/control" <<CONTROL
Source: example
# Build-Depends: in a comment
build-depends: debhelper-compat (= 13), plain,
# a comment between the lines
 other-arch [!$arch] | this-arch (>= 2) [$arch other],
 tests <!nocheck> <pkg.example.extra>, only-nocheck <nocheck>,
 native:native, any:any (>= 1) <!nodoc !nocheck>,
Build-Depends-Indep: indep
Standards-Version: 4.7.2

Package: example
Build-Depends: not-the-source-paragraph
CONTROL
failed=0
tools="build-essential dpkg-dev lintian"
all="debhelper plain this-arch tests native any indep $tools"
nocheck="debhelper plain this-arch only-nocheck native indep $tools"
while IFS='|' read -r options profiles expected; do
    actual=$(DEB_BUILD_OPTIONS=$options DEB_BUILD_PROFILES=$profiles \
        "$work/scripts/install-deps" --list package 2>&1)
    if [[ $actual == "$expected" ]]; then
        echo "ok: options '$options', profiles '$profiles'"
    else
        echo "FAILED: options '$options', profiles '$profiles': expected '$expected', got '$actual'"
        failed=1
    fi
done <<CASES
||$all
parallel=4 nochecks||$all
nocheck||$nocheck
parallel=4 nocheck||$nocheck
|nocheck|$nocheck
|pkg.example.extra nocheck|debhelper plain this-arch tests only-nocheck native indep $tools
|nodoc|debhelper plain this-arch tests native indep $tools
CASES
exit $failed
