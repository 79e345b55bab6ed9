#!/usr/bin/env bash
# changelog_test.sh SOURCE_DIR VERSION PACKAGE_NAME [release]: the project's version and package
# name, as the build states them, agree with what debian/ keeps by hand: the upstream part of the
# version of debian/changelog's top entry (less an epoch and the Debian revision, which Debian
# changes on its own; the entry's date is the Debian upload's, not the release's) and the names in
# debian/control; and the metainfo lists each earlier release the changelog has. scripts/package
# runs it too, before it builds, with "release" where the sources are those VERSION was released
# with: the top entry is then one to upload, and a warning says where it names no distribution but
# UNRELEASED (what dch writes for an entry not finished), which the archive refuses. Only a
# warning: every entry dch makes is to build, a Debian revision not finished yet among them.
set -uo pipefail
src=$1 version=$2 name=$3 upload=${4:-}
changelog="$src/debian/changelog" control="$src/debian/control"
failed=0

# The changelog, read once for every check below: each entry's source package and version, the top
# entry's first. Starting dpkg-parsechangelog costs far more than its reading, and the version check
# test runs this script once for each of its cases. What it warns of fails the check.
warnings=$(mktemp)
trap 'rm -f "$warnings"' EXIT
entries=$(dpkg-parsechangelog -l "$changelog" --format rfc822 --all 2>"$warnings")
status=$?
if [[ $status -ne 0 || -s $warnings ]]; then
    echo "FAILED: dpkg-parsechangelog on $changelog: status $status: $(<"$warnings")"
    failed=1
fi
sources=() versions=() distributions=()
while IFS= read -r line; do
    case $line in
        Source:*) sources+=("${line#Source: }") ;;
        Version:*) versions+=("${line#Version: }") ;;
        Distribution:*) distributions+=("${line#Distribution: }") ;;
    esac
done <<<"$entries"
# check WHAT EXPECTED ACTUAL
check() {
    if [[ "$2" == "$3" ]]; then
        echo "ok: $1 $2"
    else
        echo "FAILED: $1: the build says '$2', debian/ says '$3'"
        failed=1
    fi
}

upstream=${versions[0]:-}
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
declare -A listed=() seen=()
while read -r listedVersion; do
    listed[$listedVersion]=1
done < <(sed -n 's/^ *<release version="\([^"@]*\)".*/\1/p' "$metainfo" 2>/dev/null)
for earlier in "${versions[@]}"; do
    earlier=${earlier#*:}
    [[ $earlier != *-* ]] || earlier=${earlier%-*}
    [[ $earlier != "$upstream" && $earlier != "$version" && -z ${seen[$earlier]:-} ]] || continue
    seen[$earlier]=1
    if [[ -n ${listed[$earlier]:-} ]]; then
        echo "ok: the metainfo lists the release $earlier"
    else
        echo "FAILED: debian/changelog has the release $earlier, which the metainfo does not list:" \
             "add <release version=\"$earlier\" date=\"...\"/> (the PELORIN_RELEASE_DATE it had in" \
             "CMakeLists.txt) below the line of @PROJECT_VERSION@ in assets/desktop/metainfo.xml.in"
        failed=1
    fi
done
if [[ $upload == release ]]; then
    distribution=${distributions[0]:-}
    if [[ -z $distribution || " $distribution " == *" UNRELEASED "* ]]; then
        echo "warning: debian/changelog's top entry, for the release $version, is for the" \
             "distribution '$distribution', which the archive refuses: finish it (dch -r, or dch" \
             "--distribution unstable) and commit before the upload"
    else
        echo "ok: the release's entry is for $distribution"
    fi
fi
check "source package in the changelog" "$name" "${sources[0]:-}"
check "source package in debian/control" "$name" "$(sed -n 's/^Source: *//p' "$control")"
check "binary package in debian/control" "$name" "$(sed -n 's/^Package: *//p' "$control")"
exit $failed
