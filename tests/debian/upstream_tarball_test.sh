#!/usr/bin/env bash
# upstream_tarball_test.sh SOURCE_DIR: scripts/upstream-tarball on a small project of its own, in
# its history's steps: one upstream version is one tree, and one name is one tarball. A release's
# tarball comes out alike from a clone, a shallow clone and a source download (a build's leftovers
# in it included), and again after a commit to debian/ alone, and from the release's source package
# as dpkg-source -x unpacks it (quilt's .pc/ and Debian's patches applied, the files' times those of
# the unpacking, or any others), byte for byte; sources changed after the release are a snapshot
# after it, named by its date, time of day and tree, alike from all three, and cannot be recorded as
# the release; later commits of one day give rising snapshot versions; a new version not yet
# recorded is a snapshot before it, until it is. A download unpacked inside another git repository
# is a download all the same; changes not committed are named. With git's variables of another
# repository in the environment (as a git hook or alias of it exports them) a clone and a download
# still give their own tarball, and that repository is left as it was. The scripts run in the
# caller's time zone and locale, which must change nothing.
set -uo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The test's own git works on the test's repositories, whatever repository the caller's is on.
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
mkdir -p "$project/scripts" "$project/debian" "$project/tools" "$HOME"
cp "$src/scripts/upstream-tarball" "$src/scripts/upstream.bash" "$src/scripts/clone.bash" \
    "$project/scripts/"
cat >"$project/CMakeLists.txt" <<'EOF'
project(PelorinDemo VERSION 1.0.1 LANGUAGES C CXX)
set(PELORIN_RELEASE_DATE "2026-11-14")
set(PELORIN_PACKAGE_NAME "demo")
EOF
printf '/build*/\n' >"$project/.gitignore"
printf 'the game\n' >"$project/README.md"
printf '#!/bin/sh\n' >"$project/tools/run"
chmod 755 "$project/tools/run"
printf '# versions\n1.0.0 %040d\n' 0 >"$project/debian/upstream-tree"
printf 'packaging\n' >"$project/debian/rules"
mkdir "$project/debian/source"
printf '3.0 (quilt)\n' >"$project/debian/source/format"
printf 'Source: demo\nMaintainer: Demo <demo@example.org>\nStandards-Version: 4.7.2\n\n' \
    >"$project/debian/control"
printf 'Package: demo\nArchitecture: all\nDescription: the game\n the game\n' \
    >>"$project/debian/control"
printf 'demo (1.0.1-1) unstable; urgency=medium\n\n  * The release.\n\n -- %s  %s\n' \
    'Demo <demo@example.org>' 'Sat, 14 Nov 2026 12:00:00 +0000' >"$project/debian/changelog"
git -C "$project" init -q
# commit DATE MESSAGE: everything, at that time.
commit() {
    git -C "$project" add -A
    GIT_AUTHOR_DATE="$1" GIT_COMMITTER_DATE="$1" git -C "$project" commit -q -m "$2"
}
commit "2026-11-14T10:00:00Z" "1.0.1"
# Another repository, with files and an index of its own.
other=$work/other
mkdir -p "$other"
printf 'notes\n' >"$other/notes.txt"
git -C "$other" init -q
git -C "$other" add -A
git -C "$other" commit -q -m "other"
other_head=$(git -C "$other" rev-parse HEAD)

# tarballs STEP: the tarball from a clone, a shallow clone and a download of the last commit, also
# with git's variables of the other repository in the environment, which must be one name and one
# content; the other repository stays as it was. Sets NAME and SUM.
tarballs() {
    local kind environment dir sums=() names=() n=0
    while read -r kind environment; do
        n=$((n + 1))
        dir=$work/$1-$n-$kind
        mkdir -p "$dir/out"
        case $kind in
            clone) git clone -q "$project" "$dir/tree" ;;
            shallow) git clone -q --depth 1 "file://$project" "$dir/tree" ;;
            download)
                mkdir "$dir/tree"
                git -C "$project" archive HEAD | tar -x -C "$dir/tree"
                mkdir "$dir/tree/build" # what a build left: git would not record it
                echo leftover >"$dir/tree/build/game"
                ;;
        esac
        local path
        # shellcheck disable=SC2086 # the variables, split
        path=$(env $environment "$dir/tree/scripts/upstream-tarball" "$dir/out" 2>"$dir/err") ||
            { fail "$1: $kind $environment: upstream-tarball failed: $(cat "$dir/err")"; continue; }
        [[ $(cat "$dir/err") != *"not committed"* ]] ||
            fail "$1: $kind $environment: changes not committed, it says: $(cat "$dir/err")"
        [[ -z $(git -C "$other" status --porcelain 2>&1) &&
            $(git -C "$other" rev-parse HEAD) == "$other_head" ]] ||
            fail "$1: $kind $environment: the other repository was changed"
        names+=("$(basename "$path")")
        sums+=("$(sha256sum <"$path")")
        [[ $kind != download || -n $environment ]] || LAST=$path
    done <<KINDS
clone
shallow
download
clone GIT_DIR=$other/.git
download GIT_DIR=$other/.git
clone GIT_WORK_TREE=$other
download GIT_INDEX_FILE=$other/.git/index
KINDS
    NAME=${names[0]} SUM=${sums[0]}
    [[ $(printf '%s\n' "${names[@]}" | sort -u | wc -l) -eq 1 ]] ||
        fail "$1: the names differ, in the order above: ${names[*]}"
    [[ $(printf '%s\n' "${sums[@]}" | sort -u | wc -l) -eq 1 ]] ||
        fail "$1: one name, other bytes, in the order above: ${sums[*]%% *}"
}
# listing TARBALL: its entries with mode, owner and time (UTC, whatever the caller's zone).
listing() {
    TZ=UTC LC_ALL=C tar -t -v --full-time -f "$1" | awk '{print $1, $2, $4, $5, $6}'
}
# upstream_tree: the git tree of the last commit less debian/, which a snapshot's name states.
upstream_tree() {
    git -C "$project" ls-tree HEAD | grep -v $'\tdebian$' | git -C "$project" mktree
}
# expect STEP WHAT ACTUAL: ACTUAL matches the pattern WHAT.
expect() {
    # shellcheck disable=SC2053 # a pattern on purpose
    if [[ $3 == $2 ]]; then echo "ok: $1: $3"; else fail "$1: expected $2, got $3"; fi
}

out=$("$project/scripts/upstream-tarball" --release 2>&1)
expect "record the release" "recorded in debian/upstream-tree: demo 1.0.1, sources *" "$out"
commit "2026-11-14T11:00:00Z" "record 1.0.1"
tarballs release
expect release demo_1.0.1.orig.tar.xz "$NAME"
release_sum=$SUM
expect "release: entries" "drwxr-xr-x 0/0 2026-11-14 00:00:00 demo-1.0.1/
-rw-r--r-- 0/0 2026-11-14 00:00:00 demo-1.0.1/.gitignore
-rw-r--r-- 0/0 2026-11-14 00:00:00 demo-1.0.1/CMakeLists.txt
-rw-r--r-- 0/0 2026-11-14 00:00:00 demo-1.0.1/README.md
drwxr-xr-x 0/0 2026-11-14 00:00:00 demo-1.0.1/scripts/
-rw-r--r-- 0/0 2026-11-14 00:00:00 demo-1.0.1/scripts/clone.bash
-rwxr-xr-x 0/0 2026-11-14 00:00:00 demo-1.0.1/scripts/upstream-tarball
-rw-r--r-- 0/0 2026-11-14 00:00:00 demo-1.0.1/scripts/upstream.bash
drwxr-xr-x 0/0 2026-11-14 00:00:00 demo-1.0.1/tools/
-rwxr-xr-x 0/0 2026-11-14 00:00:00 demo-1.0.1/tools/run" "$(listing "$LAST")"

printf 'packaging, revised\n' >"$project/debian/rules"
commit "2026-11-15T09:00:00Z" "debian/ alone"
tarballs debian-only
expect "debian/ alone" demo_1.0.1.orig.tar.xz "$NAME"
[[ $SUM == "$release_sum" ]] || fail "debian/ alone: the release's tarball has other bytes"

# The tree of the release's source package as dpkg-source -x (apt-get source) unpacks it, with
# quilt's .pc/ and Debian's patches applied where there are any (one changes a file, which keeps its
# mode, makes one and removes one): the release, byte for byte the source package's tarball,
# whatever the times of its files (unpacked at another time, or touched since).
packages=$work/packages
mkdir -p "$packages/demo-1.0.1"
git -C "$project" archive HEAD | tar -x -C "$packages/demo-1.0.1"
"$project/scripts/upstream-tarball" "$packages" >/dev/null 2>&1 ||
    fail "dpkg-source -x: no tarball for the source package"
(cd "$packages" && dpkg-source -b demo-1.0.1 >/dev/null 2>"$work/err") ||
    fail "dpkg-source -x: no 1.0.1-1: $(cat "$work/err")"
mkdir "$packages/demo-1.0.1/debian/patches"
printf '%s\n' '--- a/tools/run' '+++ b/tools/run' '@@ -1 +1,2 @@' ' #!/bin/sh' '+echo patched' \
    '--- /dev/null' '+++ b/tools/made' '@@ -0,0 +1 @@' '+made by a patch' \
    '--- a/README.md' '+++ /dev/null' '@@ -1 +0,0 @@' '-the game' \
    >"$packages/demo-1.0.1/debian/patches/changes"
echo changes >"$packages/demo-1.0.1/debian/patches/series"
sed -i '1s/1.0.1-1/1.0.1-2/' "$packages/demo-1.0.1/debian/changelog"
(cd "$packages" && dpkg-source -b demo-1.0.1 >/dev/null 2>"$work/err") ||
    fail "dpkg-source -x: no 1.0.1-2: $(cat "$work/err")"
while read -r revision touched; do
    tree=$packages/$revision-$touched
    dpkg-source -x "$packages/demo_$revision.dsc" "$tree" >/dev/null 2>"$work/err" ||
        fail "dpkg-source -x $revision failed: $(cat "$work/err")"
    [[ -d $tree/.pc ]] || fail "dpkg-source -x $revision: no .pc/"
    [[ $touched == as-unpacked ]] || find "$tree" -exec touch -h -d "$touched" {} +
    mkdir -p "$tree.out"
    if path=$("$tree/scripts/upstream-tarball" "$tree.out" 2>"$work/err"); then
        expect "dpkg-source -x $revision, $touched" demo_1.0.1.orig.tar.xz "$(basename "$path")"
        cmp -s "$path" "$packages/demo_1.0.1.orig.tar.xz" ||
            fail "dpkg-source -x $revision, $touched: other bytes than the source package's tarball"
    else
        fail "dpkg-source -x $revision, $touched: upstream-tarball failed: $(cat "$work/err")"
    fi
done <<'CASES'
1.0.1-1 as-unpacked
1.0.1-1 2031-02-03T04:05:06Z
1.0.1-2 as-unpacked
1.0.1-2 2031-02-03T04:05:06Z
CASES
[[ ! -e $packages/1.0.1-2-as-unpacked/README.md && -f $packages/1.0.1-2-as-unpacked/tools/made ]] ||
    fail "dpkg-source -x 1.0.1-2: the patches were not applied: the case shows nothing"

# Changes not committed: to the sources they are named, and left out; to debian/ alone, neither.
while IFS='|' read -r file named; do
    cp "$project/$file" "$work/saved"
    printf 'not committed\n' >>"$project/$file"
    out=$("$project/scripts/upstream-tarball" "$work" 2>&1 >/dev/null) ||
        fail "a change to $file not committed: upstream-tarball failed: $out"
    if [[ $named == yes && $out != *"changes to the sources that are not committed"* ]] ||
        [[ $named == no && -n $out ]]; then
        fail "a change to $file not committed: expected it named: $named; said: '$out'"
    else
        echo "ok: a change to $file not committed: named: $named"
    fi
    [[ $(sha256sum <"$work/demo_1.0.1.orig.tar.xz") == "$release_sum" ]] ||
        fail "a change to $file not committed: the tarball is not the last commit's"
    cp "$work/saved" "$project/$file"
done <<'CASES'
README.md|yes
debian/rules|no
CASES

# A clone another user owns, which git uses only where the caller's configuration grants it
# safe.directory: through GIT_CONFIG_COUNT and GIT_CONFIG_KEY_0/VALUE_0, as CI runners do, or
# through git -c, which git passes on as GIT_CONFIG_PARAMETERS. With the grant it is a clone, whose
# change not committed is named and left out; without, a download whose tarball holds the change,
# which is said, also where git speaks German. git's GIT_TEST_ASSUME_DIFFERENT_OWNER makes the
# clone seem another user's, without root.
owned=$work/owned
git clone -q "$project" "$owned"
printf 'not committed\n' >>"$owned/README.md"
mkdir "$work/owned-out"
while IFS='|' read -r environment tarball said; do
    # shellcheck disable=SC2086 # the variables, split
    path=$(env GIT_TEST_ASSUME_DIFFERENT_OWNER=1 $environment \
        "$owned/scripts/upstream-tarball" "$work/owned-out" 2>"$work/err") ||
        { fail "another user's clone, with '$environment': $(cat "$work/err")"; continue; }
    expect "another user's clone, with '$environment'" "$tarball" "$(basename "$path")"
    expect "another user's clone, with '$environment': said" "*$said*" "$(cat "$work/err")"
done <<CASES
GIT_CONFIG_COUNT=1 GIT_CONFIG_KEY_0=safe.directory GIT_CONFIG_VALUE_0=$owned|demo_1.0.1.orig.tar.xz|changes to the sources that are not committed
GIT_CONFIG_PARAMETERS='safe.directory'='$owned'|demo_1.0.1.orig.tar.xz|changes to the sources that are not committed
LC_ALL=C.UTF-8 LANGUAGE=de|demo_1.0.1+git*.orig.tar.xz|git refuses to use the clone at $owned, which another user owns
CASES

# A download unpacked in a folder of another repository, with commits and a .gitignore of its own
# (which ignores files of the sources): a download all the same, with the clone's tarball.
outer=$work/outer
mkdir -p "$outer/packaging/demo"
printf '*.md\nscripts/\n' >"$outer/.gitignore"
printf 'notes\n' >"$outer/notes.txt"
git -C "$outer" init -q
git -C "$outer" add -A
git -C "$outer" commit -q -m "outer"
git -C "$project" archive HEAD | tar -x -C "$outer/packaging/demo"
mkdir -p "$outer/out"
if path=$("$outer/packaging/demo/scripts/upstream-tarball" "$outer/out" 2>"$work/err"); then
    expect "a download inside another repository" demo_1.0.1.orig.tar.xz "$(basename "$path")"
    [[ $(sha256sum <"$path") == "$release_sum" ]] ||
        fail "a download inside another repository: other bytes than the clone's"
else
    fail "a download inside another repository: upstream-tarball failed: $(cat "$work/err")"
fi

printf 'the game, revised\n' >"$project/README.md"
commit "2026-11-16T23:59:00Z" "README"
tree=$(upstream_tree)
tarballs snapshot
expect "after the release" "demo_1.0.1+git20261116.235900.${tree:0:7}.orig.tar.xz" "$NAME"
expect "after the release: the time the name states" \
    "*-rw-r--r-- 0/0 2026-11-16 23:59:00 demo-1.0.1+git20261116.235900.${tree:0:7}/README.md*" \
    "$(listing "$LAST")"
out=$("$project/scripts/upstream-tarball" --release 2>&1) &&
    fail "a changed tree was recorded as 1.0.1's: $out"
expect "record changed sources as 1.0.1" "*1.0.1 was released with other sources*new version*" \
    "$out"

# More commits: the first the next day, then more that day, one a second after the one before
# among them, each with sources whose tree's hash would put it below the one before (the form with
# the day and hash alone, 1.0.1+git20261117.1a2b3c4, which apt would take for a downgrade). Their
# versions rise, from a clone, a shallow clone and a download alike. Of some takes of the README,
# each step takes the one whose old form sorts highest (below the one before's): a step that took
# the first found could land so low that none is found below it, as the other files' bytes, which
# every hash follows, happen to fall.
old_form() { echo "${1%.*.*}.${1##*.}"; } # 1.0.1+gitDAY.TIME.HASH without .TIME
previous=${NAME%.orig.tar.xz}
previous=${previous#demo_}
step=0
for when in 2026-11-17T00:00:00Z 2026-11-17T00:00:01Z 2026-11-17T09:30:00Z 2026-11-17T23:59:59Z; do
    step=$((step + 1))
    best="" best_take=1
    for take in $(seq 16); do
        printf 'the game, %s, take %s\n' "$when" "$take" >"$project/README.md"
        git -C "$project" add -A
        tree=$(git -C "$project" ls-tree "$(git -C "$project" write-tree)" |
            grep -v $'\tdebian$' | git -C "$project" mktree)
        candidate=1.0.1+git20261117.${tree:0:7}
        # The first of the day needs no such tree: a day before sorts lower in either form.
        [[ $step -eq 1 ]] || dpkg --compare-versions "$candidate" lt "$(old_form "$previous")" ||
            continue
        [[ -z $best ]] || dpkg --compare-versions "$candidate" gt "$best" || continue
        best=$candidate best_take=$take
    done
    printf 'the game, %s, take %s\n' "$when" "$best_take" >"$project/README.md"
    commit "$when" "README at $when"
    tarballs "same-day-$step"
    version=${NAME%.orig.tar.xz}
    version=${version#demo_}
    if [[ $step -gt 1 ]] && dpkg --compare-versions "$(old_form "$version")" ge \
        "$(old_form "$previous")"; then
        fail "same day: no tree found whose old form would sort below $previous: $version"
    fi
    if dpkg --compare-versions "$version" gt "$previous"; then
        echo "ok: same day: $version after $previous"
    else
        fail "same day: $version does not sort above the commit before's $previous"
    fi
    previous=$version
done

sed -i 's/VERSION 1.0.1/VERSION 1.0.2/; s/2026-11-14/2026-11-17/' "$project/CMakeLists.txt"
commit "2026-11-18T08:00:00Z" "1.0.2"
tree=$(upstream_tree)
tarballs before
expect "a new version not yet recorded" "demo_1.0.2~git20261118.080000.${tree:0:7}.orig.tar.xz" \
    "$NAME"
printf 'uncommitted\n' >>"$project/README.md"
out=$("$project/scripts/upstream-tarball" --release 2>&1) &&
    fail "sources that are not committed were recorded: $out"
git -C "$project" checkout -q README.md
"$project/scripts/upstream-tarball" --release >/dev/null 2>&1 || fail "1.0.2 was not recorded"
commit "2026-11-18T09:00:00Z" "record 1.0.2"
tarballs new-release
expect "the new release" demo_1.0.2.orig.tar.xz "$NAME"

# A release date is a day begun in UTC, whose 00:00 UTC every file of the tarball takes: east of
# UTC the local date is tomorrow's in UTC for hours (in Kiritimati, UTC+14, from 10:00 UTC on; in a
# zone 24 hours east, always), and that date would put the files in the future. It is refused where
# the release is recorded and, for a release recorded with it all the same, where its tarball is
# made; today's in UTC is taken, also 24 hours west, where the local date is yesterday's. Should
# UTC's day turn during these steps, tomorrow's date becomes today's: the steps then judge nothing.
today=$(date -u +%F)
tomorrow=$(date -u -d "$today 12:00 UTC + 1 day" +%F)
date_failures=()
# release VERSION DATE: CMakeLists.txt states them, committed.
release() {
    sed -i -E "s/VERSION [0-9.]+ /VERSION $1 /; s/(PELORIN_RELEASE_DATE \")[^\"]*/\1$2/" \
        "$project/CMakeLists.txt"
    commit "2026-11-19T08:00:00Z" "$1 of $2"
}
# refused STEP STATUS OUTPUT: the step failed on the date, naming today's date in UTC.
refused() {
    if [[ $2 -ne 0 && $3 == *"release date $tomorrow "*"after today's date in UTC, $today"* ]]
    then
        echo "ok: $1: refused"
    else
        date_failures+=("$1: not refused for the date (status $2): $3")
    fi
}
release 1.0.3 "$tomorrow"
for zone in Pacific/Kiritimati "<+24>-24"; do
    out=$(TZ=$zone "$project/scripts/upstream-tarball" --release 2>&1)
    refused "record $tomorrow under TZ=$zone" $? "$out"
    [[ -z $(git -C "$project" status --porcelain) ]] ||
        date_failures+=("record $tomorrow under TZ=$zone: debian/upstream-tree was changed")
done
# As recorded before such dates were refused.
sed -i -E "s/^[0-9][^ ]* [0-9a-f]+$/1.0.3 $(upstream_tree)/" "$project/debian/upstream-tree"
commit "2026-11-19T09:00:00Z" "record 1.0.3"
mkdir "$work/future"
for zone in Pacific/Kiritimati "<+24>-24"; do
    out=$(TZ=$zone "$project/scripts/upstream-tarball" "$work/future" 2>&1)
    refused "the tarball of a release of $tomorrow under TZ=$zone" $? "$out"
done
[[ -z $(ls -A "$work/future") ]] ||
    date_failures+=("the tarball of a release of $tomorrow: written all the same: $(ls "$work/future")")
release 1.0.4 "$today"
if out=$(TZ="<-24>+24" "$project/scripts/upstream-tarball" --release 2>&1); then
    echo "ok: record $today under TZ=<-24>+24"
    commit "2026-11-19T11:00:00Z" "record 1.0.4"
    mkdir "$work/today"
    if path=$(TZ="<-24>+24" "$project/scripts/upstream-tarball" "$work/today" 2>&1); then
        expect "a release of today" demo_1.0.4.orig.tar.xz "$(basename "$path")"
        expect "a release of today: its time" \
            "*-rw-r--r-- 0/0 $today 00:00:00 demo-1.0.4/README.md*" "$(listing "$path")"
        out=$(tar -x -C "$work/today" -f "$path" 2>&1)
        [[ -z $out ]] || date_failures+=("a release of today: tar says: $out")
    else
        date_failures+=("the tarball of a release of today under TZ=<-24>+24: $path")
    fi
else
    date_failures+=("record $today under TZ=<-24>+24: refused: $out")
fi
if [[ $(date -u +%F) != "$today" ]]; then
    echo "skipped: UTC's day turned during the steps of the release date; not judged:" \
        "${date_failures[*]}"
else
    for f in "${date_failures[@]}"; do fail "$f"; done
fi
exit $failed
