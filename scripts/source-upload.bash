# The source-only upload of a source package, for scripts/package (sourced):
#   source_upload TREE DIR   writes into the folder DIR, made anew, NAME_VERSION_source.changes of
#                            the source package built from TREE (its .dsc and the files it names lie
#                            beside TREE, where dpkg-buildpackage writes them) and copies of those
#                            files, and prints the .changes's path
#
# The archive lets binaries migrate only from its own builds, so the upload is source-only: its
# .changes lists the source package and the upstream tarball (-sa, for any revision), and nothing
# built here (debian/files, which names the binary build's .buildinfo, is not read); the build's
# profiles concern the binaries alone. It has a folder of its own: debsign re-signs the .dsc that
# the .changes names, which the build's own .changes, listing the same .dsc, would then no longer
# match. Copies, not hard links, so that no way of signing or editing the upload's files reaches
# the build's.
source_upload() {
    local tree=$1 dir=$2 source version changes name
    source=$(dpkg-parsechangelog -l "$tree/debian/changelog" -S Source) &&
        version=$(dpkg-parsechangelog -l "$tree/debian/changelog" -S Version) || return 1
    changes=$dir/${source}_${version#*:}_source.changes
    rm -rf "$dir" && mkdir -p "$dir" || return 1
    # Its notes go to standard error: standard output is the path alone.
    (cd "$tree" && env -u DEB_BUILD_PROFILES dpkg-genchanges -S -sa -f/dev/null -O"$changes" >&2) ||
        return 1
    # The files of its Files: list, " MD5 SIZE SECTION PRIORITY NAME".
    while read -r name; do
        cp --reflink=auto --preserve=mode,timestamps "$(dirname "$tree")/$name" "$dir/" || return 1
    done < <(sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]\{32\} [0-9]\+ .* \([^ ]\+\)$/\1/p' "$changes")
    echo "$changes"
}
