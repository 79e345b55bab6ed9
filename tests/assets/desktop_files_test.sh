#!/usr/bin/env bash
# desktop_files_test.sh ENTRY METAINFO MANPAGE: the desktop entry, the metainfo and the man page
# pass the checks a distribution runs on them.
set -uo pipefail
entry=$1 metainfo=$2 manpage=$3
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

out=$(desktop-file-validate "$entry" 2>&1)
report desktop-file-validate $? "$out"
# It always prints a verdict; --strict fails on every issue but the pedantic hints (the component
# id holds capitals, as the desktop's name for the game does), which are shown all the same.
out=$(appstreamcli validate --pedantic --strict --no-net --no-color "$metainfo" 2>&1)
status=$?
echo "$out"
report "appstreamcli validate" $status ""
out=$(groff -man -ww -z "$manpage" 2>&1)
report "groff -ww" $? "$out"
# As lintian reads a man page: only the warnings, on standard error, count.
out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manpage" \
      2>&1 >/dev/null)
report "man --warnings" $? "$out"
exit $failed
