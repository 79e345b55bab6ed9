# The Debian version that the package of the tree at UPSTREAM_ROOT names (sourced by
# scripts/package, after upstream_identify of scripts/upstream.bash):
#   revision_changelog CHANGELOG   gives the copy's debian/changelog (CHANGELOG) an entry of its own
#                                  where the tree is not what its top entry names, says so, and
#                                  sets REVISION_WARNING to why the package is not for upload
#
# A snapshot of the sources is never uploaded: after a release it takes an entry of its own on top,
# before one (1.0.2~git...) the top entry, which is that version's, for its own; either way
# UNRELEASED, as dch writes an entry not finished.
#
# A Debian revision, once its entry is finished (a distribution set, not UNRELEASED), names one
# source package for good, as the archive keeps it: debian/ as it stood at the commit that finished
# it, the oldest whose top entry is that version, finished, with the sources recorded as its
# upstream version's release (debian/upstream-tree; before that record they are a snapshot). It is
# sought over the whole history, not along first parents alone: a release made on a branch and
# merged (--no-ff) is finished on the branch, and a later commit may carry the release's sources
# again after a change and its revert. A later commit whose debian/ differs from the finishing one's
# is the next revision in the making: the copy takes an entry of its own on top, UNRELEASED, naming
# the files that changed, of the finished version with the last commit's date, time of day and the
# git tree of its debian/ after it (1.0.3-1+git20261214+141322+1a2b3c4: above 1.0.3-1, below
# 1.0.3-2, which dch -i makes next; joined by "+", for lintian takes dots in a Debian revision for a
# non-maintainer's). A new entry finished and committed (dch -i, --bin-nmu, --stable, --bpo, --nmu,
# then dch -r) is finished by that commit.
# Debian's git packaging names the finishing commit by a tag (DEP-14: debian/1.0.3-1), which a
# shallow clone may hold: it is taken where it is in the last commit's history and agrees with it
# (its commit has the entry finished with the released sources, and the debian/ of the oldest such
# commits there), and named as not for upload where it does not. A shallow clone whose history stops
# where the entry was finished already cannot tell which commit finished it, unless its debian/
# there differs from the last commit's (then it changed); a download cannot tell either. Both build
# as the entry says, and say that the package is not for upload: a full clone tells.

# revision_header BLOB: "VERSION DISTRIBUTION..." of the top entry of the changelog BLOB (any name
# git takes: HEAD:debian/changelog).
revision_header() {
    local text line
    text=$(git -C "$UPSTREAM_ROOT" cat-file blob "$1" 2>/dev/null) || return 0
    while IFS= read -r line; do
        [[ $line == [^[:space:]]* ]] || continue
        [[ $line =~ ^[^[:space:]]+\ \(([^\(\) ]+)\)\ +([^\;]*)\; ]] &&
            echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
        return 0
    done <<<"$text"
}

# revision_record BLOB: the release that the debian/upstream-tree BLOB records ("VERSION TREE");
# nothing, and success, where there is none (a commit before the record).
revision_record() {
    { git -C "$UPSTREAM_ROOT" cat-file blob "$1" 2>/dev/null || true; } |
        { grep -v -E '^(#|$)' || true; } | head -n 1 | tr -s ' \t' ' '
}

# revision_sources TREE: the files and folders at the top of TREE (or a commit's), less debian/.
revision_sources() {
    git -C "$UPSTREAM_ROOT" ls-tree "$1" | grep -v $'\tdebian$'
}

# revision_debian COMMIT: the git tree of COMMIT's debian/.
revision_debian() {
    git -C "$UPSTREAM_ROOT" rev-parse "$1:debian"
}

# revision_tag VERSION: the tag of the finished revision VERSION in Debian's git packaging, as
# DEP-14 (and gbp) spell it: debian/1%1.0.3-1 for 1:1.0.3-1, debian/1.0.3_rc1-1 for 1.0.3~rc1-1.
revision_tag() {
    local tag=${1//:/%}
    tag=${tag//\~/_}
    echo "debian/${tag//../.#.}"
}

# revision_finished VERSION: in a clone whose top entry (VERSION) is finished and whose sources are
# the release's, sets REVISION_FINISHED to a commit whose debian/ tells whether the last commit's
# is the finished one (the commit that finished the entry, or in a shallow clone one after it), or
# to "" where the history does not tell; REVISION_TAG to why the tag of VERSION is not taken, where
# there is one that does not agree. One walk over the history, which runs in every package build:
# the records and changelogs of all commits are named in one batch of git, and each record,
# changelog and tree is read once (the record first: only the commits since the release share it).
revision_finished() {
    local version=$1 header sources line commit tree parent tagged shallow cl rc i=0
    local tag reason="" finished="" trusted="" head_debian debian
    local -a graph=() blobs=() ids=() oldest=() stops=()
    local -A candidate=() below=() boundary=() headers=() records=() trees=() seen=()
    REVISION_FINISHED=""
    REVISION_TAG=""
    header=$(revision_header HEAD:debian/changelog)
    sources=$(revision_sources HEAD)
    head_debian=$(revision_debian HEAD)
    # "COMMIT TREE PARENTS...", parents before children: each commit knows whether one below it
    # finished the entry.
    mapfile -t graph < <(git -C "$UPSTREAM_ROOT" rev-list --topo-order --reverse \
        --no-commit-header --format='%H %T %P' HEAD)
    mapfile -t blobs < <(for line in "${graph[@]}"; do
        printf '%s:debian/upstream-tree\n%s:debian/changelog\n' "${line%% *}" "${line%% *}"
    done | git -C "$UPSTREAM_ROOT" cat-file --batch-check='%(objectname)')
    # A shallow clone's oldest commits, whose parents it lacks.
    shallow=$(git -C "$UPSTREAM_ROOT" rev-parse --path-format=absolute --git-path shallow)
    if [[ -f $shallow ]]; then
        while read -r commit; do boundary[$commit]=1; done <"$shallow"
    fi
    for line in "${graph[@]}"; do
        read -r -a ids <<<"$line"
        commit=${ids[0]}
        tree=${ids[1]}
        rc=${blobs[i]}
        cl=${blobs[i + 1]}
        i=$((i + 2))
        seen[$commit]=1
        for parent in "${ids[@]:2}"; do
            [[ -z ${candidate[$parent]:-}${below[$parent]:-} ]] || below[$commit]=1
        done
        # A file missing is "NAME missing": no record, no header.
        [[ $rc != *" missing" ]] || rc=-
        [[ -n ${records[$rc]+set} ]] || records[$rc]=$(revision_record "$rc")
        [[ ${records[$rc]} == "$UPSTREAM_CMAKE_VERSION $UPSTREAM_TREE" ]] || continue
        [[ $cl != *" missing" ]] || cl=-
        [[ -n ${headers[$cl]+set} ]] || headers[$cl]=$(revision_header "$cl")
        [[ ${headers[$cl]} == "$header" ]] || continue
        [[ -z ${boundary[$commit]:-} ]] || stops+=("$commit")
        [[ -n ${trees[$tree]+set} ]] || trees[$tree]=$(revision_sources "$tree")
        [[ ${trees[$tree]} == "$sources" ]] || continue
        candidate[$commit]=1
        [[ -n ${below[$commit]:-} ]] || oldest+=("$commit")
    done
    # The oldest commits of the entry: with the whole history, those that finished it (two, where
    # two lines of it did); the first whose debian/ is not the last commit's, if one is not.
    for commit in "${oldest[@]}"; do
        [[ -n $finished && $(revision_debian "$finished") != "$head_debian" ]] || finished=$commit
    done
    tag=$(revision_tag "$version")
    tagged=$(git -C "$UPSTREAM_ROOT" rev-parse -q --verify "refs/tags/$tag^{commit}" 2>/dev/null) ||
        tagged=""
    if [[ -n $tagged ]]; then
        if [[ -z ${seen[$tagged]:-} ]]; then
            reason="which is not in the history of the last commit"
        elif [[ -z ${candidate[$tagged]:-} ]]; then
            reason="where $version is not finished with the sources recorded as released"
        else
            debian=$(revision_debian "$tagged")
            for commit in "${oldest[@]}"; do
                [[ -z $reason && $(revision_debian "$commit") != "$debian" ]] || continue
                reason="whose debian/ is not that of commit ${commit:0:7}, where $version was"
                reason+=" finished already"
            done
        fi
        if [[ -n $reason ]]; then
            REVISION_TAG="the tag $tag names commit ${tagged:0:7}, $reason: it is not taken"
            REVISION_TAG+=" (git tag -f $tag COMMIT puts it on the commit that finished $version)"
        else
            finished=$tagged
            trusted=1
        fi
    fi
    # Where the history stops at a commit of the entry, the entry may have been finished before it.
    if [[ ${#stops[@]} -gt 0 && -z $trusted ]]; then
        finished=""
        for commit in "${stops[@]}"; do
            [[ $(revision_debian "$commit") == "$head_debian" ]] || finished=$commit
        done
    fi
    REVISION_FINISHED=$finished
}

# revision_field NAME: the field NAME of the top entry (REVISION_TOP, dpkg-parsechangelog's).
revision_field() {
    sed -n "s/^$1: //p" <<<"$REVISION_TOP"
}

# revision_entry CHANGELOG VERSION TEXT: a new entry on top, UNRELEASED, signed as the one below it,
# dated at the last commit (or a download's newest file), or one second after that entry at the
# least.
revision_entry() {
    local changelog=$1 top when
    top=$(revision_field Timestamp)
    when=$((UPSTREAM_TIME > top ? UPSTREAM_TIME : top + 1))
    {
        printf '%s (%s) UNRELEASED; urgency=medium\n\n%b\n\n' "$UPSTREAM_NAME" "$2" "$3"
        printf ' -- %s  %s\n\n' "$(revision_field Maintainer)" "$(LC_ALL=C date -u -R -d "@$when")"
        cat "$changelog"
    } >"$changelog.new" && mv "$changelog.new" "$changelog"
}

revision_changelog() {
    local changelog=$1 version distribution snapshot changed="" list="" file stamp revision debian
    REVISION_WARNING=""
    REVISION_TOP=$(dpkg-parsechangelog -l "$changelog")
    version=$(revision_field Version)
    distribution=$(revision_field Distribution)
    # Sources that are not the release's are never packaged under its version.
    if [[ $UPSTREAM_RELEASE -eq 0 ]]; then
        echo "package: the sources are not those $UPSTREAM_RECORDED was released with" \
             "(debian/upstream-tree): packaged as the snapshot $UPSTREAM_VERSION, UNRELEASED"
        snapshot="  * A snapshot, not a release: the upstream sources of git tree"
        snapshot+="\\n    $UPSTREAM_TREE, of $(date -u -d "@$UPSTREAM_TIME" '+%F %T') UTC."
        if [[ $UPSTREAM_VERSION == *~git* ]]; then
            sed -i "1s/([^)]*)/($UPSTREAM_VERSION-1)/; 1s/) [^;]*;/) UNRELEASED;/; 2a\\$snapshot" \
                "$changelog"
        else
            revision_entry "$changelog" "$UPSTREAM_VERSION-1" "$snapshot"
        fi
        REVISION_WARNING="a snapshot of the sources, $UPSTREAM_VERSION, not a release"
        return 0
    fi
    # Only a clone's history tells which commit finished the entry; an entry not finished is in
    # the making.
    [[ " $distribution " != *" UNRELEASED "* ]] || return 0
    if [[ -n ${UPSTREAM_GIT_DIR:-} ]]; then
        revision_unknown "$version" "a download, which has no history" "a clone (git clone)"
        return 0
    fi
    revision_finished "$version"
    [[ -z $REVISION_TAG ]] || echo "package: $REVISION_TAG" >&2
    if [[ -z $REVISION_FINISHED ]]; then
        revision_unknown "$version" \
            "a shallow clone, whose history may stop before the commit that finished it" \
            "a full clone (git fetch --unshallow here, or git clone without --depth)"
        return 0
    fi
    debian=$(revision_debian HEAD)
    if [[ $(revision_debian "$REVISION_FINISHED") == "$debian" ]]; then
        REVISION_WARNING=$REVISION_TAG
        return 0
    fi
    while IFS= read -r file; do
        changed+="${changed:+ }$file"
        list+="\\n    - $file"
    done < <(git -C "$UPSTREAM_ROOT" diff --name-only "$REVISION_FINISHED" HEAD -- debian)
    stamp=$(date -u -d "@$UPSTREAM_TIME" +%Y%m%d+%H%M%S)
    revision=$version+git$stamp+${debian:0:7}
    echo "package: debian/ changed after $version was finished (commit ${REVISION_FINISHED:0:7}):" \
         "$changed; packaged as $revision, UNRELEASED"
    revision_entry "$changelog" "$revision" \
        "  * Not a release: debian/ changed after $version was finished:$list"
    REVISION_WARNING="debian/ changed after $version was finished ($changed), which makes a new"
    REVISION_WARNING+=" revision: add its entry (dch -i), finish it (dch -r) and commit"
    REVISION_WARNING+=${REVISION_TAG:+; $REVISION_TAG}
}

# revision_unknown VERSION WHY HOW: the tree is packaged as its finished entry VERSION says, though
# whether its debian/ is that entry's is not known here (WHY): not for upload, which HOW builds.
revision_unknown() {
    echo "package: whether debian/ changed after $1 was finished is not known here ($2):" \
         "packaged as $1, not for upload" >&2
    REVISION_WARNING="whether debian/ changed after $1 was finished is not known here ($2): build"
    REVISION_WARNING+=" the upload from $3, which tells"
    REVISION_WARNING+=${REVISION_TAG:+; $REVISION_TAG}
}
