# The upstream sources of the tree at ROOT, for the scripts that package them (sourced by
# scripts/upstream-tarball and scripts/package):
#   upstream_identify ROOT   sets UPSTREAM_NAME, UPSTREAM_VERSION, UPSTREAM_TREE, UPSTREAM_TIME and
#                            UPSTREAM_RELEASE (1 for a release, 0 for a snapshot), or says why not
#   upstream_changed         whether a clone's sources outside debian/ have changes not committed
#   upstream_tarball DIR     writes DIR/NAME_VERSION.orig.tar.xz and prints its path
#   upstream_record          records the sources as the release of CMakeLists.txt's version
#
# One upstream version is one tree. The sources are the files of the last commit less debian/ (in a
# source download, also one unpacked inside another repository: the files git would record there,
# so that its .gitignore leaves out what a build wrote; in one unpacked from the source package,
# those less Debian's patches), named by their git tree.
# debian/upstream-tree records the version released last and its tree. Where the sources are that
# tree, the version is CMakeLists.txt's; where they are not, they are a snapshot: after the release
# where CMakeLists.txt still states its version (1.0.1+git20261214.064512.1a2b3c4: above 1.0.1,
# below 1.0.2), before it where CMakeLists.txt states a new one not yet recorded
# (1.0.2~git20261214.064512.1a2b3c4: below 1.0.2). The date and time of day (UTC) are those of the
# last commit (in a download, of the newest file, which a download of a commit dates to the
# commit), so that a later commit's snapshot sorts above an earlier one's of the same day; the hash
# is the tree's: a clone, a shallow clone and a download of one commit name it alike. The
# tarball's bytes follow from its name alone: the files with sorted names, owner root, modes 644 or
# 755 and the time the name states (a release's: its release date, 00:00 UTC) as every file's time.
# So a release date is a day that has begun in UTC: a later one is refused where a release is
# recorded and where its tarball is made.

. "$(dirname "${BASH_SOURCE[0]}")/clone.bash"

upstream_cmake_value() {
    sed -n "$1" "$UPSTREAM_ROOT/CMakeLists.txt"
}

upstream_fail() {
    echo "$(basename "$0"): $*" >&2
    return 1
}

# git on the sources: the clone's own repository, or one made for a download in UPSTREAM_SCRATCH.
upstream_git() {
    if [[ -n ${UPSTREAM_GIT_DIR:-} ]]; then
        git --git-dir="$UPSTREAM_GIT_DIR" --work-tree="$UPSTREAM_ROOT" "$@"
    else
        git -C "$UPSTREAM_ROOT" "$@"
    fi
}

upstream_identify() {
    UPSTREAM_ROOT=$1
    local version release_date recorded_version="" recorded_tree="" record
    version=$(upstream_cmake_value 's/^project(PelorinDemo VERSION \([0-9][0-9.]*\).*/\1/p')
    release_date=$(upstream_cmake_value 's/^set(PELORIN_RELEASE_DATE "\([^"]*\)")/\1/p')
    UPSTREAM_NAME=$(upstream_cmake_value 's/^set(PELORIN_PACKAGE_NAME "\([^"]*\)")/\1/p')
    [[ -n $version && -n $release_date && -n $UPSTREAM_NAME ]] ||
        upstream_fail "no version, release date or package name in CMakeLists.txt" || return 1
    record=$UPSTREAM_ROOT/debian/upstream-tree
    [[ -f $record ]] ||
        upstream_fail "no debian/upstream-tree: which sources were released is not known here" ||
        return 1
    read -r recorded_version recorded_tree < <(grep -v -E '^(#|$)' "$record") || true
    command -v git >/dev/null || upstream_fail "git is needed to name the sources" || return 1

    UPSTREAM_SCRATCH=$(mktemp -d) || upstream_fail "no temporary folder" || return 1
    UPSTREAM_GIT_DIR=""
    if is_clone "$UPSTREAM_ROOT"; then
        UPSTREAM_TREE=$(git -C "$UPSTREAM_ROOT" ls-tree -z HEAD |
            { grep -z -v $'\tdebian$' || true; } | git -C "$UPSTREAM_ROOT" mktree -z) &&
            UPSTREAM_TIME=$(git -C "$UPSTREAM_ROOT" log -1 --format=%ct HEAD) ||
            upstream_fail "git cannot read the last commit of $UPSTREAM_ROOT" || return 1
    else
        # The user's own ignore rules and settings stay out: the project's .gitignore alone decides.
        # quilt's folder (.pc/, which dpkg-source -x writes) is no source: upstream_unpatch.
        UPSTREAM_GIT_DIR=$UPSTREAM_SCRATCH/git
        git init -q --bare "$UPSTREAM_GIT_DIR" &&
            upstream_git -c core.excludesFile=/dev/null -c core.fileMode=true \
                -c core.autocrlf=false add -A -- . ':(exclude)debian' ':(exclude).pc' &&
            upstream_unpatch &&
            UPSTREAM_TREE=$(upstream_git write-tree) &&
            UPSTREAM_TIME=$(cd "$UPSTREAM_ROOT" && upstream_git ls-files -z |
                upstream_unpatched | xargs -0 -r stat -c %Y -- | sort -n | tail -n 1) ||
            upstream_fail "git cannot name the sources of the download at $UPSTREAM_ROOT" ||
            return 1
    fi
    [[ $UPSTREAM_TREE =~ ^[0-9a-f]{40,}$ && $UPSTREAM_TIME =~ ^[0-9]+$ ]] ||
        upstream_fail "no sources found at $UPSTREAM_ROOT (tree '$UPSTREAM_TREE'," \
            "time '$UPSTREAM_TIME')" || return 1
    [[ $UPSTREAM_TREE != "$(git hash-object -t tree /dev/null)" ]] ||
        upstream_fail "no sources outside debian/ at $UPSTREAM_ROOT" || return 1
    if [[ $recorded_version == "$version" && $recorded_tree == "$UPSTREAM_TREE" ]]; then
        UPSTREAM_RELEASE=1
        UPSTREAM_VERSION=$version
        UPSTREAM_DATE="$release_date 00:00:00 UTC"
    else
        # The commit's day and time of day: the snapshots of one day rise with their commits.
        local stamp
        stamp=$(date -u -d "@$UPSTREAM_TIME" +%Y%m%d.%H%M%S).${UPSTREAM_TREE:0:7}
        UPSTREAM_RELEASE=0
        if [[ $recorded_version == "$version" ]]; then
            UPSTREAM_VERSION=$version+git$stamp
        else
            UPSTREAM_VERSION=$version~git$stamp
        fi
        UPSTREAM_DATE="@$UPSTREAM_TIME"
    fi
    UPSTREAM_RECORDED=$recorded_version
    UPSTREAM_CMAKE_VERSION=$version
    UPSTREAM_RELEASE_DATE=$release_date
}

# upstream_date_begun WHAT...: the release date is a day (YYYY-MM-DD) not after today's in UTC. Its
# 00:00 UTC is every file's time in the tarball: a later day (today's east of UTC, before UTC has
# reached it) would date them in the future, which tar warns of for each file it unpacks. WHAT
# says what to do instead.
upstream_date_begun() {
    local when today
    today=$(date -u +%F)
    [[ $UPSTREAM_RELEASE_DATE =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] &&
        when=$(date -u -d "$UPSTREAM_RELEASE_DATE 00:00:00 UTC" +%s 2>/dev/null) ||
        upstream_fail "PELORIN_RELEASE_DATE in CMakeLists.txt is no date YYYY-MM-DD:" \
            "\"$UPSTREAM_RELEASE_DATE\"" || return 1
    [[ $when -le $(date +%s) ]] ||
        upstream_fail "the release date $UPSTREAM_RELEASE_DATE (PELORIN_RELEASE_DATE in" \
            "CMakeLists.txt) is after today's date in UTC, $today: the tarball's files would be" \
            "dated in the future; $*" || return 1
}

# A tree unpacked from the source package (dpkg-source -x, as apt-get source does) has Debian's
# patches applied, and quilt's record of them in .pc/: the patches in the order applied
# (applied-patches), each with the files it changed as they were before it (an empty file for one
# it made). The sources are the files before the first patch, as dpkg-source restores them: the
# index of a download takes them. UPSTREAM_PATCHED holds the paths the patches touched, whose
# times in the tree are those of the unpacking.
declare -gA UPSTREAM_PATCHED=()
upstream_unpatch() {
    local pc=$UPSTREAM_ROOT/.pc patch file path blob mode
    UPSTREAM_PATCHED=()
    [[ -f $pc/applied-patches ]] || return 0
    # The last patch first, so that the first patch's copy of a file is the one left.
    while IFS= read -r patch; do
        [[ -n $patch && -d $pc/$patch ]] || continue
        while IFS= read -r -d '' file; do
            path=${file#"$pc/$patch/"}
            [[ $path != .timestamp ]] || continue # quilt's own, not a file's copy
            UPSTREAM_PATCHED[$path]=1
            if [[ -s $file ]]; then
                mode=100644
                [[ ! -x $file ]] || mode=100755
                blob=$(upstream_git hash-object -w -- "$file") &&
                    upstream_git update-index --add --cacheinfo "$mode,$blob,$path" || return 1
            else
                upstream_git update-index --force-remove -- "$path" || return 1
            fi
        done < <(find "$pc/$patch" -type f -print0)
    done < <(tac "$pc/applied-patches")
}

# The paths (NUL-separated) of a download's sources, less those the patches touched.
upstream_unpatched() {
    local path
    while IFS= read -r -d '' path; do
        [[ -n ${UPSTREAM_PATCHED[$path]:-} ]] || printf '%s\0' "$path"
    done
}

# A clone's tracked sources outside debian/ differ from its last commit's, which the tarball holds.
upstream_changed() {
    [[ -z ${UPSTREAM_GIT_DIR:-} ]] &&
        [[ -n "$(git -C "$UPSTREAM_ROOT" status --porcelain --untracked-files=no -- . \
            ':(exclude)debian')" ]]
}

upstream_tarball() {
    local dir=$1 files=$UPSTREAM_SCRATCH/files
    local tarball=$dir/${UPSTREAM_NAME}_$UPSTREAM_VERSION.orig.tar.xz
    if [[ $UPSTREAM_RELEASE -eq 1 ]]; then
        upstream_date_begun "make it once that day has begun in UTC" || return 1
    fi
    rm -rf "$files"
    mkdir -p "$files"
    # Each step is checked: a caller takes the path from a command substitution, where a failing
    # step would not stop the function.
    upstream_git archive --format=tar "$UPSTREAM_TREE" | tar -x -C "$files" ||
        upstream_fail "the sources could not be copied out of git tree $UPSTREAM_TREE" || return 1
    tar -C "$files" --sort=name --format=gnu --owner=0 --group=0 --numeric-owner \
        --mode=u=rwX,go=rX --mtime="$UPSTREAM_DATE" \
        --transform="s,^\.,$UPSTREAM_NAME-$UPSTREAM_VERSION," -c . | xz -6 -T1 >"$tarball" ||
        upstream_fail "$tarball could not be written" || return 1
    rm -rf "$files"
    echo "$tarball"
}

# A version is released once: its tree recorded, a changed tree needs a new version.
upstream_record() {
    local record=$UPSTREAM_ROOT/debian/upstream-tree
    if [[ $UPSTREAM_RELEASE -eq 1 ]]; then
        echo "$UPSTREAM_NAME $UPSTREAM_VERSION is recorded already, with these sources"
        return 0
    fi
    if [[ $UPSTREAM_RECORDED == "$UPSTREAM_CMAKE_VERSION" ]]; then
        upstream_fail "$UPSTREAM_CMAKE_VERSION was released with other sources" \
            "(debian/upstream-tree); these are a new version: set it in CMakeLists.txt, with" \
            "its release date, and in a new debian/changelog entry" || return 1
    fi
    if [[ -n ${UPSTREAM_GIT_DIR:-} ]] || upstream_changed; then
        upstream_fail "only the sources of a commit are released: commit them first" || return 1
    fi
    upstream_date_begun "set today's date in UTC (date -u +%F) there, or record the release once" \
        "that day has begun in UTC" || return 1
    sed -i -E "s/^[0-9][^ ]* [0-9a-f]+$/$UPSTREAM_CMAKE_VERSION $UPSTREAM_TREE/" "$record" ||
        upstream_fail "$record could not be written" || return 1
    grep -q -x "$UPSTREAM_CMAKE_VERSION $UPSTREAM_TREE" "$record" ||
        upstream_fail "debian/upstream-tree has no line VERSION TREE to replace" || return 1
    echo "recorded in debian/upstream-tree: $UPSTREAM_NAME $UPSTREAM_CMAKE_VERSION," \
         "sources $UPSTREAM_TREE (commit debian/upstream-tree)"
}

upstream_done() {
    [[ -z ${UPSTREAM_SCRATCH:-} ]] || rm -rf "$UPSTREAM_SCRATCH"
}
