#!/usr/bin/env bash
# changelog_test.sh SOURCE_DIR VERSION PACKAGE_NAME [release]: the project's version and package
# name, as the build states them, agree with what debian/ keeps by hand: the upstream part of the
# version of debian/changelog's top entry (less an epoch and the Debian revision, which Debian
# changes on its own; the entry's date is the Debian upload's, not the release's) and the names in
# debian/control; and the metainfo lists each earlier release the changelog has. scripts/package
# runs it too, before it builds, with "release" where the sources are those VERSION was released
# with: the top entry is then to be uploaded, and must name a distribution, not UNRELEASED (what
# dch writes for an entry not finished), which the archive refuses. Between releases the entry may
# say UNRELEASED: a snapshot is not uploaded.
set -uo pipefail
src=$1 version=$2 name=$3 release=${4:-}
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

upstream=$(field Version)
upstream=${upstream#*:}
[[ $upstream != *-* ]] || upstream=${upstream%-*}
# A snapshot's is its version's with the snapshot's date, time of day and tree after it
# (scripts/upstream.bash).
if [[ $upstream =~ ^(.*)[+~]git[0-9]{8}\.[0-9]{6}\.[0-9a-f]{7,}$ && ${BASH_REMATCH[1]} == "$version" ]]
then
    check "upstream version (a snapshot of $version)" "$upstream" "$upstream"
else
    check "upstream version" "$version" "$upstream"
fi
# The metainfo lists every release: the build's own from CMakeLists.txt, each earlier one in a line
# of its own, which the release after it adds by hand. Each upstream version of the changelog
# below the top entry's must be there.
metainfo=$src/assets/desktop/metainfo.xml.in
if [[ ! -f $metainfo ]]; then
    echo "FAILED: no metainfo $metainfo"
    failed=1
fi
listed=$(sed -n 's/^ *<release version="\([^"@]*\)".*/\1/p' "$metainfo" 2>/dev/null)
declare -A seen=()
while read -r earlier; do
    earlier=${earlier#*:}
    [[ $earlier != *-* ]] || earlier=${earlier%-*}
    [[ $earlier != "$upstream" && $earlier != "$version" && -z ${seen[$earlier]:-} ]] || continue
    seen[$earlier]=1
    if grep -qxF "$earlier" <<<"$listed"; then
        echo "ok: the metainfo lists the release $earlier"
    else
        echo "FAILED: debian/changelog has the release $earlier, which the metainfo does not list:" \
             "add <release version=\"$earlier\" date=\"...\"/> (the PELORIN_RELEASE_DATE it had in" \
             "CMakeLists.txt) below the line of @PROJECT_VERSION@ in assets/desktop/metainfo.xml.in"
        failed=1
    fi
done < <(dpkg-parsechangelog -l "$changelog" --format rfc822 --all | sed -n 's/^Version: *//p')
if [[ $release == release ]]; then
    distribution=$(field Distribution)
    if [[ " $distribution " == *" UNRELEASED "* || -z $distribution ]]; then
        echo "FAILED: debian/changelog's top entry, for the release $version, is for the" \
             "distribution '$distribution', which the archive refuses: name it (dch -r, or dch" \
             "--distribution unstable) and commit"
        failed=1
    else
        echo "ok: the release's entry is for $distribution"
    fi
fi
check "source package in the changelog" "$name" "$(field Source)"
check "source package in debian/control" "$name" "$(sed -n 's/^Source: *//p' "$control")"
check "binary package in debian/control" "$name" "$(sed -n 's/^Package: *//p' "$control")"
exit $failed
