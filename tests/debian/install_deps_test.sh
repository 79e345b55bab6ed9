#!/usr/bin/env bash
# install_deps_test.sh SOURCE_DIR: scripts/install-deps against stand-ins for dpkg-query,
# dpkg-checkbuilddeps, apt-get, sudo and id that log their calls, so that no package is installed
# and no apt list is read. debian/control's build dependencies are left to dpkg and apt to read:
# checked by dpkg-checkbuilddeps, installed by apt-get build-dep of the tree, under the build
# profiles of DEB_BUILD_PROFILES and nocheck where DEB_BUILD_OPTIONS says it. A machine that has
# everything calls no apt; without root it goes through sudo, and where that cannot install (no
# sudo, or sudo refuses) it names the command that does, but where sudo refuses only the variables
# (a sudoers rule without SETENV) it installs without those, asking sudo once, and still reads
# apt's errors whatever the caller's locale; apt's own failure, as root or through
# sudo, is said with its status, without that command, and named by that command's own errors,
# whatever the caller's locale: an archive out of reach (apt-get update warning of the sources it
# could not fetch, or failing on them) as such, naming those sources, and a lock held by another
# apt as such, even after an update that could not fetch some sources; debconf is told not to ask,
# through sudo too; in a tree without debian/ the tests' packages alone are installed and a package
# build is refused at once.
set -uo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
with="$work/the tree" # a space in the path, which the run-as-root line must quote
without=$work/upstream
for t in "$with" "$without"; do
    mkdir -p "$t/scripts"
    cp "$src/scripts/install-deps" "$src/scripts/format" "$t/scripts/"
done
mkdir "$with/debian"
printf 'Source: example\nBuild-Depends: the-stand-in-reads-none\n' >"$with/debian/control"

# The stand-ins, and of the real tools only what the scripts need besides bash's builtins.
bin=$work/bin
mkdir "$bin" "$work/sudo"
for tool in bash env sed grep head dirname mktemp tee rm; do
    ln -s "$(command -v "$tool")" "$bin/"
done
stub() {
    printf '#!/bin/bash\n%s\n' "$2" >"$1"
    chmod +x "$1"
}
stub "$bin/dpkg-query" '[[ " $STUB_MISSING " == *" ${!#} "* ]] && exit 1; echo "install ok installed"'
stub "$bin/dpkg-checkbuilddeps" 'echo "dpkg-checkbuilddeps $*" >>"$STUB_LOG"
[[ -z $STUB_UNMET ]] && exit 0
echo "dpkg-checkbuilddeps: error: Unmet build dependencies: $STUB_UNMET" >&2; exit 1'
# apt-get fails as apt does (status 100) at the command STUB_APT_FAILS names first. Where it names
# "locked" too, another apt holds dpkg's lock there. Where it names "unreachable", the archive is
# out of reach: update says what it could not fetch, warning as apt does (or failing on it, where
# update is the command that fails), and an install finds no package. Like apt, it speaks German
# where the locale says so (LANGUAGE first, unless the locale is C), and tells that debconf may
# ask without DEBIAN_FRONTEND=noninteractive. sudo, unless it refuses as without a password to ask
# for (status 1), runs the command as sudo does: with the environment reset but for the locale, the
# path and the stand-ins' own, and the variables given before the command. As under a rule without
# SETENV (no-setenv), it refuses those given before the command that it would not keep, naming
# them (in German where its locale says so), and runs nothing (status 1).
stub "$bin/apt-get" 'echo "${STUB_VIA:+$STUB_VIA }apt-get $*" >>"$STUB_LOG"
[[ ${DEBIAN_FRONTEND:-} == noninteractive ]] || echo "debconf may ask" >>"$STUB_LOG"
locale=${LC_ALL:-${LC_MESSAGES:-${LANG:-C}}}
[[ $locale == C || $locale == POSIX || -z ${LANGUAGE:-} ]] || locale=$LANGUAGE
say() { if [[ $locale == de* ]]; then echo "$2"; else echo "$1"; fi; }
failing=${STUB_APT_FAILS%% *}
if [[ " $STUB_APT_FAILS " == *" locked "* && $1 == "$failing" ]]; then
    lock=/var/lib/dpkg/lock-frontend
    say "E: Could not get lock $lock. It is held by process 4242 (apt-get)" \
        "E: Sperre $lock konnte nicht erlangt werden. Sie wird von Prozess 4242 (apt-get) gehalten." >&2
    say "E: Unable to acquire the dpkg frontend lock ($lock), is another process using it?" \
        "E: Erlangen der Sperre für die Dpkg-Oberfläche ($lock) nicht möglich; wird sie von einem anderen Prozess verwendet?" >&2
    exit 100
fi
if [[ " $STUB_APT_FAILS " == *" unreachable "* ]]; then
    level=W
    [[ $failing != update ]] || level=E
    [[ $1 == update ]] && for suite in bookworm bookworm-updates; do
        say "Err:1 http://archive.example/debian $suite InRelease" \
            "Fehl:1 http://archive.example/debian $suite InRelease"
        url=http://archive.example/debian/dists/$suite/InRelease
        say "$level: Failed to fetch $url  Could not connect to archive.example:80 (127.0.0.1). - connect (111: Connection refused)" \
            "$level: Fehlschlag beim Holen von $url Verbindung mit archive.example:80 nicht möglich (127.0.0.1) - connect (111: Verbindungsaufbau abgelehnt)" >&2
    done
    [[ $1 == update || $1 != "$failing" ]] ||
        { say "E: Unable to locate package ${!#}" "E: Paket ${!#} kann nicht gefunden werden." >&2; exit 100; }
fi
[[ $1 != "$failing" ]] || { echo "E: the stand-in fails at $1" >&2; exit 100; }'
stub "$bin/id" 'echo "$STUB_UID"'
stub "$work/sudo/sudo" 'kept=() refused=()
for name in $(compgen -e); do
    [[ $name =~ ^(PATH|LANG|LANGUAGE|LC_[A-Z]+|STUB_[A-Z_]+)$ ]] && kept+=("$name=${!name}")
done
while [[ $1 == [A-Za-z_]*=* ]]; do
    kept+=("$1")
    [[ ${1%%=*} =~ ^(LANG|LANGUAGE|LC_[A-Z]+)$ ]] || refused+=("${1%%=*}")
    shift
done
locale=${LC_ALL:-${LC_MESSAGES:-${LANG:-C}}}
[[ $locale == C || $locale == POSIX || -z ${LANGUAGE:-} ]] || locale=$LANGUAGE
say() { if [[ $locale == de* ]]; then echo "$2"; else echo "$1"; fi; }
[[ $STUB_SUDO != refuses ]] || {
    echo "sudo $*" >>"$STUB_LOG"
    say "sudo: a password is required" "sudo: Ein Passwort ist notwendig" >&2
    exit 1
}
if [[ $STUB_SUDO == no-setenv && ${#refused[@]} -gt 0 ]]; then
    names=$(IFS=,; echo "${refused[*]}")
    names=${names//,/, }
    echo "sudo (refuses $names) $*" >>"$STUB_LOG"
    say "sudo: sorry, you are not allowed to set the following environment variables: $names" \
        "sudo: Leider dürfen die folgenden Umgebungsvariablen nicht gesetzt werden: $names" >&2
    exit 1
fi
exec env -i "${kept[@]}" STUB_VIA=sudo "$@"'

failed=0
quoted=$(printf %q "$with")
install="install -y -q --no-install-recommends"
build_dep="build-dep -y -q --no-install-recommends"
# tree (with/without debian/) | uid | sudo (yes/no/refuses/no-setenv) | the apt-get command that
# fails | packages missing | what dpkg-checkbuilddeps finds unmet | DEB_BUILD_OPTIONS |
# DEB_BUILD_PROFILES | arguments | status | the calls, "; " between them (@T@: the tree, @Q@:
# quoted) | a part of the output (@N@: a line break) | a part the output must not have | the
# caller's locale variables
while IFS='|' read -r tree uid sudo apt_fails missing unmet options profiles args status calls says \
    unsaid locale; do
    [[ -n $tree ]] || continue
    t=$with
    [[ $tree == without ]] && t=$without
    path=$bin
    [[ $sudo == no ]] || path+=:$work/sudo
    : >"$work/log"
    # shellcheck disable=SC2086 # the arguments and the locale's variables, split
    output=$(env -i PATH="$path" STUB_LOG="$work/log" STUB_UID="$uid" STUB_SUDO="$sudo" \
        STUB_APT_FAILS="$apt_fails" STUB_MISSING="$missing" STUB_UNMET="$unmet" \
        DEB_BUILD_OPTIONS="$options" \
        DEB_BUILD_PROFILES="$profiles" $locale "$t/scripts/install-deps" $args 2>&1)
    actual_status=$?
    actual_calls=$(sed ':a;N;$!ba;s/\n/; /g' "$work/log")
    calls=${calls//@T@/$t}
    calls=${calls//@Q@/$quoted}
    says=${says//@Q@/$quoted}
    says=${says//@N@/$'\n'}
    name="$args in the tree $tree debian/, uid $uid, sudo $sudo, apt fails at '$apt_fails',"
    name+=" missing '$missing', unmet"
    name+=" '$unmet', options '$options', profiles '$profiles'${locale:+, $locale}"
    if [[ $actual_status == "$status" && $actual_calls == "$calls" && $output == *"$says"* &&
        (-z $unsaid || $output != *"$unsaid"*) ]]; then
        echo "ok: $name"
    else
        echo "FAILED: $name"
        echo "  expected status $status, calls: $calls"
        echo "  got status $actual_status, calls: $actual_calls"
        echo "  expected in the output: $says${unsaid:+; not: $unsaid}"
        echo "  output: $output"
        failed=1
    fi
done <<CASES
without|1000|no||||||play|0||
with|0|no||||parallel=4 nocheck|nodoc|package|0|dpkg-checkbuilddeps -P nodoc,nocheck @T@/debian/control|
with|0|no|||pv (<< 99)|nocheck||package|0|dpkg-checkbuilddeps -P nocheck @T@/debian/control; apt-get update -q; apt-get $build_dep --build-profiles=nocheck @T@|Unmet build dependencies: pv (<< 99)
with|1000|yes||dpkg-dev lintian||nochecks||package|0|sudo apt-get update -q; sudo apt-get $install dpkg-dev lintian; sudo apt-get $build_dep @T@|Installing: dpkg-dev lintian
with|1000|no||lintian|tree|nocheck|nocheck|package|1|dpkg-checkbuilddeps -P nocheck @T@/debian/control|run as root: apt-get install lintian && apt-get build-dep --build-profiles=nocheck @Q@
with|1000|refuses|||tree|||package|1|dpkg-checkbuilddeps @T@/debian/control; sudo apt-get update -q|run as root: apt-get build-dep @Q@
without|0|no||||||package|1||no debian/
without|0|no||libgtest-dev dpkg-dev||nocheck||test|0|apt-get update -q; apt-get $install libgtest-dev|
with|0|no||libgtest-dev|x||pkg.example.a  pkg.example.b|test|0|dpkg-checkbuilddeps -P pkg.example.a,pkg.example.b @T@/debian/control; apt-get update -q; apt-get $install libgtest-dev; apt-get $build_dep --build-profiles=pkg.example.a,pkg.example.b @T@|
without|0|no||||||--list test|0||vorbis-tools libgtest-dev
with|0|no||||||--list package|0||build-essential dpkg-dev lintian git
with|1000|yes|update|dpkg-dev lintian||||package|100|sudo apt-get update -q|install-deps: sudo apt-get update -q failed (status 100)|run as root
with|0|no|install|lintian||||package|100|dpkg-checkbuilddeps @T@/debian/control; apt-get update -q; apt-get $install lintian|install-deps: apt-get $install lintian failed (status 100)|run as root
with|1000|refuses||lintian||||package|1|dpkg-checkbuilddeps @T@/debian/control; sudo apt-get update -q|install-deps: sudo refused to run apt-get update -q (status 1)
with|0|no|install unreachable|lintian||||package|100|dpkg-checkbuilddeps @T@/debian/control; apt-get update -q; apt-get $install lintian|E: Unable to locate package lintian@N@install-deps: the package archive could not be reached: apt could not fetch@N@  http://archive.example/debian/dists/bookworm/InRelease (Could not connect to archive.example:80 (127.0.0.1). - connect (111: Connection refused))@N@  http://archive.example/debian/dists/bookworm-updates/InRelease (Could not connect to archive.example:80 (127.0.0.1). - connect (111: Connection refused))@N@install-deps: apt-get $install lintian failed (status 100), without apt's lists|run as root
with|1000|yes|update unreachable|lintian||||package|100|dpkg-checkbuilddeps @T@/debian/control; sudo apt-get update -q|the package archive could not be reached: apt could not fetch@N@  http://archive.example/debian/dists/bookworm/InRelease (Could not connect to archive.example:80 (127.0.0.1). - connect (111: Connection refused))@N@  http://archive.example/debian/dists/bookworm-updates/InRelease (Could not connect to archive.example:80 (127.0.0.1). - connect (111: Connection refused))@N@install-deps: sudo apt-get update -q failed (status 100), without apt's lists|run as root
with|0|no|none unreachable|lintian||||package|0|dpkg-checkbuilddeps @T@/debian/control; apt-get update -q; apt-get $install lintian|W: Failed to fetch|could not be reached
with|0|no|install unreachable locked|lintian||||package|100|dpkg-checkbuilddeps @T@/debian/control; apt-get update -q; apt-get $install lintian|E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)@N@E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?@N@install-deps: apt-get $install lintian failed (status 100): apt's lock /var/lib/dpkg/lock-frontend is held, by process 4242 (apt-get): another apt or dpkg is at work|could not be reached
with|1000|yes|update unreachable|lintian||||package|100|dpkg-checkbuilddeps @T@/debian/control; sudo apt-get update -q|the package archive could not be reached: apt could not fetch@N@  http://archive.example/debian/dists/bookworm/InRelease (Could not connect to archive.example:80 (127.0.0.1). - connect (111: Connection refused))@N@  http://archive.example/debian/dists/bookworm-updates/InRelease (Could not connect to archive.example:80 (127.0.0.1). - connect (111: Connection refused))@N@install-deps: sudo apt-get update -q failed (status 100), without apt's lists|run as root|LANG=de_DE.UTF-8
with|0|no|install unreachable|lintian||||package|100|dpkg-checkbuilddeps @T@/debian/control; apt-get update -q; apt-get $install lintian|E: Unable to locate package lintian@N@install-deps: the package archive could not be reached: apt could not fetch@N@  http://archive.example/debian/dists/bookworm/InRelease (Could not connect|run as root|LANG=fr_FR.UTF-8 LANGUAGE=de_DE:de
with|1000|no-setenv||lintian|pv (<< 99)|||package|0|dpkg-checkbuilddeps @T@/debian/control; sudo (refuses DEBIAN_FRONTEND) apt-get update -q; sudo apt-get update -q; debconf may ask; sudo apt-get $install lintian; debconf may ask; sudo apt-get $build_dep @T@; debconf may ask|install-deps: sudo lets apt-get run, but not with DEBIAN_FRONTEND set (its rule for it has no SETENV): apt-get runs without; debconf may ask its questions|run as root|LANG=de_DE.UTF-8
with|1000|no-setenv|install unreachable|lintian||||package|100|dpkg-checkbuilddeps @T@/debian/control; sudo (refuses DEBIAN_FRONTEND) apt-get update -q; sudo apt-get update -q; debconf may ask; sudo apt-get $install lintian; debconf may ask|E: Unable to locate package lintian@N@install-deps: the package archive could not be reached: apt could not fetch@N@  http://archive.example/debian/dists/bookworm/InRelease (Could not connect|run as root|LANG=fr_FR.UTF-8 LANGUAGE=de_DE:de
CASES
exit $failed
