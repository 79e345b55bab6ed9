#!/usr/bin/env bash
# desktop_files_test.sh CMAKE BUILD_DIR BINDIR SHARE: the build installed into a temporary prefix
# (BINDIR and SHARE: its folders for the game and for shared data); its desktop entry, metainfo and
# man page there pass the checks a distribution runs on them, and the entry starts an installed
# program and shows an installed icon.
set -uo pipefail
cmake=$1 build=$2 bindir=$3 share=$4
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
if ! out=$(umask 022 && "$cmake" --install "$build" --prefix "$prefix" 2>&1); then
    echo "FAILED: cmake --install"
    echo "$out"
    exit 1
fi
failed=0

# report NAME STATUS COMPLAINTS: a check fails on a status other than 0 or on any complaint.
report() {
    if [[ $2 -ne 0 || -n $3 ]]; then
        echo "FAILED: $1 (status $2)"
        [[ -n $3 ]] && echo "$3"
        failed=1
    else
        echo "ok: $1"
    fi
}

entries=("$prefix/$share"/applications/*.desktop)
metainfos=("$prefix/$share"/metainfo/*.metainfo.xml)
manpage="$prefix/$share/man/man6/pelorin-demo.6"
report "one desktop entry and one metainfo" 0 \
    "$([[ ${#entries[@]} -eq 1 && -f ${entries[0]} && ${#metainfos[@]} -eq 1 && -f ${metainfos[0]} ]] \
       || echo "entries: ${entries[*]}; metainfo: ${metainfos[*]}")"
entry=${entries[0]}

out=$(desktop-file-validate "$entry" 2>&1)
report desktop-file-validate $? "$out"
# The metainfo with what it names in the tree (its launchable entry). Every issue but the pedantic
# hints (shown all the same) fails the check, save these, each raised by one release's validator and
# accepted for the reason given.
declare -A accepted=(
    ["url-homepage-missing"]="the project has no web site to name"
    # The element that appstream 1.0 asks for in place of developer_name.
    ["unknown-tag developer"]="appstream 0.16 (Debian 12) does not know the developer element yet"
)
out=$(appstreamcli validate-tree --pedantic --strict --no-net --no-color "$prefix" 2>&1)
status=$?
echo "$out"
# An issue, under the name of its file: "E: ID:LINE: TAG [DETAIL]" (W: warning, I: info, P:
# pedantic).
refused="" taken=0
while IFS= read -r issue; do
    if [[ -n ${accepted[$issue]:-} ]]; then
        echo "accepted: $issue: ${accepted[$issue]}"
        taken=1
    else
        refused+="${refused:+$'\n'}$issue"
    fi
done < <(sed -n 's/^ *[EWI]: [^ ]*: //p' <<<"$out")
# With --strict every issue fails the validation; the accepted ones alone pass the check. A status
# with no issue to show for it (the validator did not get as far) fails.
if [[ $status -gt 0 && $status -lt 128 && $taken -eq 1 && -z $refused ]]; then
    status=0
fi
report "appstreamcli validate-tree" $status "$refused"
# Installed outside /usr, the entry names the program by its whole path (quoted where it must be).
program=$(sed -n -e 's/^Exec="\([^"]*\)".*/\1/p;t' -e 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
report "Exec= names an installed game" 0 \
    "$([[ $program == "$prefix/$bindir/pelorin-demo" && -x $program ]] || echo "no program $program")"
icon=$(sed -n 's/^Icon=//p' "$entry")
missing=""
for size in 16x16 32x32 48x48 64x64 128x128 256x256; do
    [[ -f $prefix/$share/icons/hicolor/$size/apps/$icon.png ]] || missing+=" $size"
done
[[ -f $prefix/$share/icons/hicolor/scalable/apps/$icon.svg ]] || missing+=" scalable"
report "Icon= names installed icons" 0 "${missing:+missing:$missing}"

out=$(groff -man -ww -z "$manpage" 2>&1)
report "groff -ww" $? "$out"
# As lintian reads a man page: only the warnings, on standard error, count.
out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manpage" \
      2>&1 >/dev/null)
report "man --warnings" $? "$out"
exit $failed
