#!/usr/bin/env bash
# source_changes_test.sh CHANGES TREE: the source-only upload that scripts/package writes
# (NAME_VERSION_source.changes, which it runs this on before it ends). The archive lets binaries
# migrate only from its own builds, so the upload holds the source package alone: the .dsc and the
# files it names, the upstream tarball among them (as for an upstream version's first upload), and
# nothing built here (no .deb, no binary build's .buildinfo); each file as it lies beside the
# .changes; for the distribution and version of the top entry of TREE's debian/changelog.
set -uo pipefail
changes=$1 tree=$2
dir=$(dirname "$changes")
failed=0
fail() {
    echo "FAILED: $*"
    failed=1
}
[[ -f $changes ]] || { echo "FAILED: no source-only .changes $changes"; exit 1; }

# field FILE NAME: a one-line field of a control file.
field() { sed -n "s/^$2: *//p" "$1"; }
# files FILE: the Files: list of a .changes or .dsc, as "MD5 SIZE NAME" lines.
files() { sed -n '/^Files:/,/^[^ ]/s/^ \([0-9a-f]\{32\}\) \([0-9]\+\) \(.* \)\?\([^ ]\+\)$/\1 \2 \4/p' "$1"; }

[[ $(field "$changes" Architecture) == source ]] ||
    fail "Architecture: '$(field "$changes" Architecture)', not 'source' alone"
for name in Distribution Version; do
    expected=$(dpkg-parsechangelog -l "$tree/debian/changelog" -S "$name")
    [[ $(field "$changes" "$name") == "$expected" ]] ||
        fail "$name: '$(field "$changes" "$name")', debian/changelog's top entry says '$expected'"
done

listed=$(files "$changes" | awk '{ print $3 }' | sort)
dsc=$(grep '\.dsc$' <<<"$listed")
if [[ $(wc -l <<<"$dsc") -ne 1 || ! -f $dir/$dsc ]]; then
    fail "not one .dsc listed beside it: '$dsc'"
else
    expected=$( (echo "$dsc"; files "$dir/$dsc" | awk '{ print $3 }') | sort)
    [[ $listed == "$expected" ]] ||
        fail "the files listed are not the source package's:"$'\n'"$listed"$'\n'"expected:"$'\n'"$expected"
    grep -q '\.orig\.tar\.[a-z0-9]\+$' <<<"$listed" || fail "no upstream tarball listed: $listed"
fi
while read -r md5 size name; do
    [[ -f $dir/$name && $(stat -c %s "$dir/$name") == "$size" &&
        $(md5sum <"$dir/$name") == "$md5  -" ]] || fail "$name is not the file listed beside it"
done < <(files "$changes")
[[ $failed -ne 0 ]] || echo "ok: $(basename "$changes"): the source package alone, for" \
    "$(field "$changes" Distribution)"
exit $failed
