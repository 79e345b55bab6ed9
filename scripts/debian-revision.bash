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
# source package for good, as the archive keeps it: debian/ as it stood at the first commit whose
# top entry is that version, finished, with the sources recorded as its upstream version's release
# (debian/upstream-tree; before that record they are a snapshot). That commit finished it; in a
# clone, a later one whose debian/ differs from it is the next revision in the making: the copy
# takes an entry of its own on top, UNRELEASED, naming the files that changed, of the finished
# version with the last commit's date, time of day and the git tree of its debian/ after it
# (1.0.3-1+git20261214+141322+1a2b3c4: above 1.0.3-1, below 1.0.3-2, which dch -i makes next;
# joined by "+", for lintian takes dots in a Debian revision for a non-maintainer's).
# A new entry finished and committed (dch -i, --bin-nmu, --stable, --bpo, --nmu, then dch -r) is
# finished by that commit. A shallow clone whose history stops before the commit that finished the
# entry cannot tell, and says so; a download cannot either: both build as the entry says.

# revision_header COMMIT: "VERSION DISTRIBUTION..." of the top entry of COMMIT's debian/changelog.
revision_header() {
    local text line
    text=$(git -C "$UPSTREAM_ROOT" cat-file blob "$1:debian/changelog" 2>/dev/null) || return 0
    while IFS= read -r line; do
        [[ $line == [^[:space:]]* ]] || continue
        [[ $line =~ ^[^[:space:]]+\ \(([^\(\) ]+)\)\ +([^\;]*)\; ]] &&
            echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
        return 0
    done <<<"$text"
}

# revision_record COMMIT: the release COMMIT's debian/upstream-tree records ("VERSION TREE").
revision_record() {
    git -C "$UPSTREAM_ROOT" cat-file blob "$1:debian/upstream-tree" 2>/dev/null |
        grep -v -E '^(#|$)' | head -n 1 | tr -s ' \t' ' '
}

# revision_sources COMMIT: COMMIT's files and folders at the top, less debian/.
revision_sources() {
    git -C "$UPSTREAM_ROOT" ls-tree "$1" | grep -v $'\tdebian$'
}

# revision_finished: in a clone whose top entry is finished and whose sources are the release's,
# sets REVISION_FINISHED to the commit that finished the entry (along the first parents), or to ""
# where the last commit is not one of it; REVISION_SHALLOW to 1 where the history stops before it.
revision_finished() {
    local header commit sources shallow found=""
    REVISION_SHALLOW=0
    header=$(revision_header HEAD)
    sources=$(revision_sources HEAD)
    while read -r commit; do
        [[ $(revision_header "$commit") == "$header" &&
            $(revision_record "$commit") == "$UPSTREAM_CMAKE_VERSION $UPSTREAM_TREE" &&
            $(revision_sources "$commit") == "$sources" ]] || break
        found=$commit
    done < <(git -C "$UPSTREAM_ROOT" rev-list --first-parent HEAD)
    shallow=$(git -C "$UPSTREAM_ROOT" rev-parse --path-format=absolute --git-path shallow)
    if [[ -n $found && -f $shallow ]] && grep -q -x -F "$found" "$shallow"; then
        REVISION_SHALLOW=1
    fi
    REVISION_FINISHED=$found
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
    # Only a clone knows which commit finished the entry; an entry not finished is in the making.
    [[ -z ${UPSTREAM_GIT_DIR:-} && " $distribution " != *" UNRELEASED "* ]] || return 0
    revision_finished
    [[ -n $REVISION_FINISHED ]] || return 0
    if [[ $REVISION_SHALLOW -eq 1 ]]; then
        echo "package: whether debian/ changed after $version was finished is not known here" \
             "(a shallow clone, whose history stops before the commit that finished it):" \
             "packaged as $version" >&2
        return 0
    fi
    debian=$(git -C "$UPSTREAM_ROOT" rev-parse HEAD:debian)
    [[ $(git -C "$UPSTREAM_ROOT" rev-parse "$REVISION_FINISHED:debian") != "$debian" ]] || return 0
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
}
