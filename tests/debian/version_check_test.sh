#!/usr/bin/env bash
# version_check_test.sh SOURCE_DIR VERSION: the checks that hold debian/changelog's top entry to
# the version of the sources (CMakeLists.txt's VERSION), the package build's (debian/rules, before
# it configures) and the changelog check (changelog_test.sh, which the build's tests and
# scripts/package run), go on for every version that Debian's own changes give (those dch makes),
# and both stop, naming the two versions, where the entry's upstream part is another. The
# changelog check of a release (scripts/package's, where the sources are the release's) warns of
# an entry the archive refuses (UNRELEASED), and goes on: dch makes such entries.
set -uo pipefail
src=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$src/debian" "$src/CMakeLists.txt" "$work/"
mkdir -p "$work/assets/desktop"
cp "$src/assets/desktop/metainfo.xml.in" "$work/assets/desktop/"
name=$(sed -n '1s/ .*//p' "$work/debian/changelog")
# dpkg-buildpackage runs debian/rules with the entry's date in SOURCE_DATE_EPOCH, which the cases
# leave as it is: read once here, not by every case's debian/rules (pkg-info.mk).
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$work/debian/changelog" -S Timestamp)
export SOURCE_DATE_EPOCH
failed=0

# case CHANGELOG_VERSION EXPECTED(go|stop)
case_() {
    sed -i "1s/([^)]*)/($1)/" "$work/debian/changelog"
    local upstream=${1#*:} rules status=0 changelog changelog_status=0
    [[ $upstream != *-* ]] || upstream=${upstream%-*}
    rules=$(cd "$work" && make -s -f debian/rules execute_before_dh_auto_configure 2>&1) ||
        status=$?
    changelog=$(bash "$src/tests/debian/changelog_test.sh" "$work" "$version" "$name") ||
        changelog_status=$?
    if [[ $2 == go && $status -eq 0 && $changelog_status -eq 0 ]] ||
        [[ $2 == stop && $status -ne 0 && $rules == *"debian/changelog $1 "* &&
            $rules == *"CMakeLists.txt $version "* && $changelog_status -ne 0 &&
            $changelog == *"the build says '$version', debian/ says '$upstream'"* ]]; then
        echo "ok: $1: $2"
    else
        echo "FAILED: $1: expected $2; debian/rules: status $status: $rules"
        echo "  changelog_test.sh: status $changelog_status: $changelog"
        failed=1
    fi
}

while read -r changelog_version expected _; do
    case_ "$changelog_version" "$expected"
done <<CASES
$version-1 go the package's own
$version-1+b1 go a rebuild (dch --bin-nmu)
$version-1+deb12u1 go a stable update (dch --stable on Debian 12)
$version-1+deb13u1 go a stable update (on Debian 13)
$version-1~bpo12+1 go a backport (dch --bpo)
$version-1.1 go a non-maintainer upload (dch --nmu)
$version-1.1+b2 go a rebuild of that
$version-2 go a new Debian revision (dch -i)
1:$version-1 go an epoch
$version+git20261214.064512.1a2b3c4-1 go a snapshot after the release (scripts/upstream.bash)
$version~git20261214.064512.1a2b3c4-1 go a snapshot before it
$version+git20261214.235959.c2b3085-1.1 go a non-maintainer upload of a snapshot
$version.1-1 stop a new upstream version not in CMakeLists.txt yet
$version~rc1-1 stop an earlier one
1:$version.1-1 stop
$version+nmu1 stop no Debian revision: all of it is the upstream part
$version+b1 stop
$version.1~git20261214.064512.1a2b3c4-1 stop a snapshot of another version
$version+git1-1 stop not a snapshot's form
$version+git20261214.1a2b3c4-1 stop the day without the time of day
$version+git20261214.0645.1a2b3c4-1 stop a time of day without its seconds
CASES

# The distribution of the top entry, for a release and for a snapshot (changelog_test.sh with and
# without "release").
sed -i "1s/([^)]*)/($version-1)/" "$work/debian/changelog"
while read -r distribution kind expected; do
    sed -i "1s/) [^;]*;/) $distribution;/" "$work/debian/changelog"
    status=0
    out=$(bash "$src/tests/debian/changelog_test.sh" "$work" "$version" "$name" \
        "$([[ $kind == release ]] && echo release)") || status=$?
    warned=quiet
    [[ $out != *"'$distribution', which the archive refuses"* ]] || warned=warn
    if [[ $status -eq 0 && $warned == "$expected" ]]; then
        echo "ok: $distribution, $kind: $expected"
    else
        echo "FAILED: $distribution, $kind: expected $expected; changelog_test.sh: status $status:"
        echo "$out"
        failed=1
    fi
done <<CASES
unstable release quiet
bookworm-backports release quiet
UNRELEASED release warn
UNRELEASED snapshot quiet
unstable snapshot quiet
CASES
exit $failed
