#!/usr/bin/env bash
# revision_test.sh SOURCE_DIR: the version and distribution that scripts/package gives the copy's
# debian/changelog (scripts/debian-revision.bash), on a small project of its own along its history.
# A snapshot of the sources, before its version's record (also once its entry is finished) and
# after it, is UNRELEASED and not for upload. A finished, recorded entry builds as it says, and so
# does each new entry finished and committed after it (dch -i, --bin-nmu, --stable); a later commit
# that changes debian/ is the next revision in the making, UNRELEASED, between that entry's version
# and the next, naming what changed, until debian/ is the finished one's again; an entry not
# finished stays as it is. The finishing commit is sought over the whole history: a release made on
# a branch and merged (--no-ff), changes to either line, reverts. A shallow clone whose history
# stops before the finishing commit, and a download, cannot tell: they build as the entry says, not
# for upload, unless the shallow clone shows debian/ changed, or holds the tag of the revision
# (debian/VERSION), which is taken where it agrees with the history and named where it does not.
set -uo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2046 # the names, split
unset $(git rev-parse --local-env-vars)
export GIT_AUTHOR_NAME=test GIT_AUTHOR_EMAIL=test@example.org
export GIT_COMMITTER_NAME=test GIT_COMMITTER_EMAIL=test@example.org
export GIT_CONFIG_NOSYSTEM=1 HOME=$work/home
failed=0
fail() {
    echo "FAILED: $*"
    failed=1
}

project=$work/project
mkdir -p "$project/scripts" "$project/debian" "$HOME"
cp "$src/scripts/upstream-tarball" "$src/scripts/upstream.bash" "$src/scripts/clone.bash" \
    "$src/scripts/debian-revision.bash" "$project/scripts/"
cat >"$project/CMakeLists.txt" <<'EOF'
project(PelorinDemo VERSION 1.0.1 LANGUAGES C CXX)
set(PELORIN_RELEASE_DATE "2026-11-14")
set(PELORIN_PACKAGE_NAME "demo")
EOF
printf 'the game\n' >"$project/README.md"
printf '# versions\n1.0.0 %040d\n' 0 >"$project/debian/upstream-tree"
printf 'packaging\n' >"$project/debian/rules"
cat >"$project/debian/changelog" <<'EOF'
demo (1.0.0-1) unstable; urgency=medium

  * The first release.

 -- Demo Maintainer <demo@example.org>  Fri, 13 Nov 2026 12:00:00 +0000
EOF
# entry VERSION DISTRIBUTION: a new entry on top of debian/changelog, as dch writes it.
entry() {
    {
        printf 'demo (%s) %s; urgency=medium\n\n  * %s.\n\n' "$1" "$2" "$1"
        printf ' -- Demo Maintainer <demo@example.org>  Sat, 14 Nov 2026 12:00:00 +0000\n\n'
        cat "$project/debian/changelog"
    } >"$work/changelog"
    mv "$work/changelog" "$project/debian/changelog"
}
# finish: the top entry's distribution set (dch -r).
finish() {
    sed -i '1s/) UNRELEASED;/) unstable;/' "$project/debian/changelog"
}
git -C "$project" init -q
# commit DATE MESSAGE: everything, at that time.
commit() {
    git -C "$project" add -A
    GIT_AUTHOR_DATE="$1" GIT_COMMITTER_DATE="$1" git -C "$project" commit -q -m "$2"
}
# The history begins before the packaging: its first commit has no debian/.
mv "$project/debian" "$work/debian"
commit "2026-11-01T10:00:00Z" "The game"
mv "$work/debian" "$project/debian"

# packaged DIR: the copy's changelog as scripts/package makes it from the tree at DIR: sets VERSION,
# DISTRIBUTION, WARNING (why it is not for upload) and SAID (what it printed).
packaged() {
    local copy=$work/copy
    rm -rf "$copy"
    mkdir -p "$copy/debian"
    if git -C "$1" rev-parse -q --verify HEAD >/dev/null 2>&1; then
        git -C "$1" archive HEAD debian | tar -x -C "$copy"
    else
        cp -a "$1/debian/." "$copy/debian/"
    fi
    # shellcheck disable=SC2016 # expanded by that shell
    SAID=$(bash -c 'set -euo pipefail
        . "$1/scripts/upstream.bash"
        trap upstream_done EXIT
        upstream_identify "$1"
        . "$1/scripts/debian-revision.bash"
        revision_changelog "$2"
        echo "$REVISION_WARNING" >"$2.warning"' _ "$1" "$copy/debian/changelog" 2>&1) ||
        fail "scripts/debian-revision.bash failed: $SAID"
    local top
    top=$(dpkg-parsechangelog -l "$copy/debian/changelog")
    VERSION=$(sed -n 's/^Version: //p' <<<"$top")
    DISTRIBUTION=$(sed -n 's/^Distribution: //p' <<<"$top")
    WARNING=$(cat "$copy/debian/changelog.warning" 2>/dev/null)
}
# expect STEP VERSION DISTRIBUTION WARNED [DIR]: the package of DIR (the project) names a version
# that matches the pattern VERSION, for DISTRIBUTION, and is named as not for upload (yes) or not.
expect() {
    packaged "${5:-$project}"
    local warned=no
    [[ -z $WARNING ]] || warned=yes
    # shellcheck disable=SC2053 # a pattern on purpose
    if [[ $VERSION == $2 && $DISTRIBUTION == "$3" && $warned == "$4" ]]; then
        echo "ok: $1: $VERSION $DISTRIBUTION, not for upload: $warned"
    else
        fail "$1: expected $2 $3, not for upload: $4; got $VERSION $DISTRIBUTION, not for upload:" \
             "$warned ($WARNING); said: $SAID"
    fi
}
# between STEP LOW HIGH: VERSION sorts above LOW and below HIGH.
between() {
    if dpkg --compare-versions "$VERSION" gt "$2" && dpkg --compare-versions "$VERSION" lt "$3"
    then
        echo "ok: $1: $2 < $VERSION < $3"
    else
        fail "$1: $VERSION is not between $2 and $3"
    fi
}
# A snapshot's gitDATE.TIME.TREE, as patterns.
hash='[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]'
stamp="git[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9].[0-9][0-9][0-9][0-9][0-9][0-9].$hash"

# The new version's entry, not finished, then finished (dch -r) before its sources are recorded:
# both a snapshot before it.
entry 1.0.1-1 UNRELEASED
commit "2026-11-14T10:00:00Z" "1.0.1"
expect "a new version not recorded" "1.0.1~$stamp-1" UNRELEASED yes
finish
commit "2026-11-14T10:30:00Z" "Release 1.0.1"
expect "its entry finished, not recorded" "1.0.1~$stamp-1" UNRELEASED yes
"$project/scripts/upstream-tarball" --release >/dev/null || fail "1.0.1 was not recorded"
commit "2026-11-14T11:00:00Z" "Release 1.0.1: recorded"
expect "recorded" 1.0.1-1 unstable no
finished=$(git -C "$project" rev-parse --short=7 HEAD)

# debian/ changed after that: the revision in the making, from a clone too; not from a shallow clone
# that has only that commit, nor a download.
printf 'packaging, revised\n' >"$project/debian/rules"
commit "2026-11-15T09:08:07Z" "debian/rules revised"
expect "debian/ changed after the finished entry" "1.0.1-1+git20261115+090807+$hash" UNRELEASED yes
between "debian/ changed after the finished entry" 1.0.1-1 1.0.1-2
[[ $WARNING == *"debian/rules"*"dch -i"* && $SAID == *"(commit $finished): debian/rules"* ]] ||
    fail "debian/ changed: what changed, since which commit, and dch -i are not named:" \
         "$WARNING; said: $SAID"
[[ $(sed -n '3,4p' "$work/copy/debian/changelog") == *"Not a release"*"- debian/rules" ]] ||
    fail "debian/ changed: the entry names no change: $(head -5 "$work/copy/debian/changelog")"
git clone -q "$project" "$work/clone"
expect "the same, from a clone" "1.0.1-1+git20261115+090807+$hash" UNRELEASED yes "$work/clone"
git clone -q --depth 1 "file://$project" "$work/shallow"
expect "the same, from a shallow clone" 1.0.1-1 unstable yes "$work/shallow"
[[ $SAID == *"not known here"* && $WARNING == *"full clone"* ]] ||
    fail "a shallow clone: it does not say it cannot tell, and what to do: $WARNING; said: $SAID"
mkdir "$work/download"
git -C "$project" archive HEAD | tar -x -C "$work/download"
expect "the same, from a download" 1.0.1-1 unstable yes "$work/download"
printf 'packaging\n' >"$project/debian/rules"
commit "2026-11-15T10:00:00Z" "debian/rules as released"
expect "debian/ as the finished entry's again" 1.0.1-1 unstable no

# Debian's own new entries, each finished and committed, then debian/ changed after it.
while read -r new next _; do
    entry "$new" unstable
    commit "2026-11-16T10:00:00Z" "$new"
    expect "$new finished" "$new" unstable no
    printf 'packaging after %s\n' "$new" >"$project/debian/rules"
    commit "2026-11-16T11:00:00Z" "debian/rules after $new"
    expect "debian/ changed after $new" "$new+${stamp//./+}" UNRELEASED yes
    between "debian/ changed after $new" "$new" "$next"
done <<'CASES'
1.0.1-2 1.0.1-3 dch -i
1.0.1-2+b1 1.0.1-2+b2 dch --bin-nmu
1.0.1-2+deb12u1 1.0.1-2+deb12u2 dch --stable
CASES

# An entry not finished is a revision in the making already: it stays as it is.
entry 1.0.1-3 UNRELEASED
printf 'packaging for 1.0.1-3\n' >"$project/debian/rules"
commit "2026-11-17T10:00:00Z" "1.0.1-3 begun"
expect "an entry not finished" 1.0.1-3 UNRELEASED no
printf 'packaging for 1.0.1-3, more\n' >"$project/debian/rules"
commit "2026-11-17T11:00:00Z" "1.0.1-3 goes on"
expect "an entry not finished, debian/ changed" 1.0.1-3 UNRELEASED no
finish
commit "2026-11-17T12:00:00Z" "1.0.1-3 finished"
expect "that entry finished" 1.0.1-3 unstable no

# Sources changed after the release: a snapshot after it, under an entry of its own.
printf 'the game, revised\n' >"$project/README.md"
commit "2026-11-18T08:00:00Z" "README"
expect "a snapshot after the release" "1.0.1+$stamp-1" UNRELEASED yes
between "a snapshot after the release" 1.0.1-3 1.0.2-1

# Histories of the next release, each on a branch from that snapshot. release VERSION DAY: made as
# "Making a release" says: its entry finished and committed, then its sources recorded, committed.
base=$(git -C "$project" rev-parse HEAD)
release() {
    sed -i "s/VERSION [0-9.]*/VERSION $1/; s/RELEASE_DATE \"[^\"]*\"/RELEASE_DATE \"$2\"/" \
        "$project/CMakeLists.txt"
    entry "$1-1" unstable
    commit "$2T10:00:00Z" "Release $1"
    "$project/scripts/upstream-tarball" --release >/dev/null || fail "$1 was not recorded"
    commit "$2T11:00:00Z" "Release $1: recorded"
}
# on BRANCH [COMMIT]: work goes on at BRANCH, new at COMMIT.
on() {
    git -C "$project" checkout -q ${2:+-b} "$1" ${2:+"$2"}
}
# merge DATE BRANCH: BRANCH merged as this project merges its branches.
merge() {
    GIT_AUTHOR_DATE="$1" GIT_COMMITTER_DATE="$1" git -C "$project" merge -q --no-ff --no-edit "$2"
}
# rules TEXT DATE: debian/rules changed, committed.
rules() {
    printf '%s\n' "$1" >"$project/debian/rules"
    commit "$2" "debian/rules: $1"
}
# shallow NAME DEPTH REF: a clone of REF with that much history, at $work/NAME.
shallow() {
    git -c advice.detachedHead=false clone -q --depth "$2" --branch "$3" "file://$project" \
        "$work/$1"
}

# Released on a branch, debian/ changed after it there, merged: the merge commit did not finish the
# entry. Reverted after the merge, debian/ is the finished one's again.
on release-a "$base"
release 1.0.2 2026-11-20
rules "packaging after 1.0.2" "2026-11-20T12:00:00Z"
on merged-a "$base"
merge "2026-11-20T13:00:00Z" release-a
expect "debian/ changed after the release on its branch, merged" \
    "1.0.2-1+git20261120+130000+$hash" UNRELEASED yes
GIT_AUTHOR_DATE="2026-11-20T14:00:00Z" GIT_COMMITTER_DATE="2026-11-20T14:00:00Z" \
    git -C "$project" revert --no-edit release-a >/dev/null
expect "that change reverted after the merge" 1.0.2-1 unstable no
# A shallow clone whose oldest commit is the release's, or a later one with the entry finished: a
# debian/ other than theirs has changed after the entry was finished.
shallow shallow-a 2 release-a
expect "a shallow clone, its oldest commit the release's" \
    "1.0.2-1+git20261120+120000+$hash" UNRELEASED yes "$work/shallow-a"
on release-a
rules "packaging after 1.0.2, again" "2026-11-20T15:00:00Z"
shallow shallow-a2 2 release-a
expect "a shallow clone, its oldest commit after the release with another debian/" \
    "1.0.2-1+git20261120+150000+$hash" UNRELEASED yes "$work/shallow-a2"

# Released on a branch while the line it is merged into changed debian/.
on release-b "$base"
release 1.0.2 2026-11-21
on merged-b "$base"
rules "packaging on the main line" "2026-11-21T12:00:00Z"
merge "2026-11-21T13:00:00Z" release-b
expect "debian/ changed on the other line of the release's merge" \
    "1.0.2-1+git20261121+130000+$hash" UNRELEASED yes

# The sources changed after the release, then debian/, then the sources' change reverted: the
# sources are the release's again, debian/ is not. A shallow clone that stops at the change to
# debian/ cannot tell.
on release-c "$base"
release 1.0.2 2026-11-22
printf 'the game, changed again\n' >"$project/README.md"
commit "2026-11-22T12:00:00Z" "README changed"
rules "packaging after the README" "2026-11-22T13:00:00Z"
GIT_AUTHOR_DATE="2026-11-22T14:00:00Z" GIT_COMMITTER_DATE="2026-11-22T14:00:00Z" \
    git -C "$project" revert --no-edit HEAD~1 >/dev/null
expect "sources changed, debian/ changed, the sources' change reverted" \
    "1.0.2-1+git20261122+140000+$hash" UNRELEASED yes
shallow shallow-c 2 release-c
expect "that from a shallow clone that stops at the change to debian/" \
    1.0.2-1 unstable yes "$work/shallow-c"
[[ $SAID == *"not known here"* ]] || fail "a shallow clone: it does not say it cannot tell: $SAID"
# The tag of the revision at the change of the sources does not agree, and is named.
git -C "$project" tag -a -m "1.0.2-1" debian/1.0.2-1 HEAD~2
expect "the tag at a commit whose sources are not the release's" \
    "1.0.2-1+git20261122+140000+$hash" UNRELEASED yes
[[ $WARNING == *"debian/1.0.2-1"* ]] || fail "the tag that does not agree is not named: $WARNING"
git -C "$project" tag -d debian/1.0.2-1 >/dev/null

# The tag of the revision (DEP-14), at the commit that finished it: a shallow clone of the tag
# knows; a tag at a commit that did not finish the entry is not taken, and said. A download of the
# finished entry cannot tell.
on release-d "$base"
release 1.0.2 2026-11-23
git -C "$project" tag -a -m "1.0.2-1" debian/1.0.2-1
shallow tagged 1 debian/1.0.2-1
expect "a shallow clone of the tag of the revision" 1.0.2-1 unstable no "$work/tagged"
[[ $SAID != *"not known"* ]] || fail "a shallow clone of the tag: the tag not taken: $SAID"
git -C "$project" tag -f -a -m "1.0.2-1" debian/1.0.2-1 HEAD~1 >/dev/null
expect "the tag at the commit before the sources were recorded" 1.0.2-1 unstable yes
[[ $WARNING == *"debian/1.0.2-1"* ]] || fail "the tag that does not agree is not named: $WARNING"
rm -rf "$work/download"
mkdir "$work/download"
git -C "$project" archive HEAD | tar -x -C "$work/download"
expect "a download of the finished entry" 1.0.2-1 unstable yes "$work/download"
[[ $WARNING == *"git clone"* ]] || fail "a download: it does not say what to do: $WARNING"
exit $failed
