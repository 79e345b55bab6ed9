# Fresh installs of the supported Debian releases in chroots, for the scripts that work in them
# (scripts/test-other-release, scripts/package RELEASE). Sourced, by a script that runs as root.
#
#   chroot_namespace "$0" "$@"   first thing: re-runs the script in a mount namespace of its own,
#                                so that no mount reaches the host's and all go with the script
#   chroot_begin                 the work folder, and the traps that undo everything at the end,
#                                however the script ends
#   chroot_fresh NAME SUITE      a fresh install of SUITE (bookworm or trixie) at
#                                $chroot_work/NAME, brought up to date
#   in_tree NAME COMMAND...      runs a command as root in that tree, with a clean environment
#   chroot_project ROOT DIR      the project at ROOT as a user gets it, at DIR (in a tree)
#   chroot_builder NAME          an ordinary user, builder, and the folder /build, the builder's, in
#                                the tree, as sbuild builds (the .buildinfo leaves /build out)
#   chroot_build NAME DIR COMMAND [VAR=VALUE]...
#                                the build dependencies of the source tree /build/DIR installed,
#                                then COMMAND run there by builder with only the VARs given
#   chroot_end                   ends what runs in the trees and removes them (also at the end)
#
# A release's base system (debootstrap --variant=minbase, from the mirror in this machine's apt
# sources) is kept in /var/cache/pelorin-demo-ci/SUITE/ (or $PELORIN_CI_CACHE/SUITE/) for later
# runs: checked before use and made afresh where it is missing, broken or older than a week. Each
# run works on fresh copies of it under /var/tmp, with the release's updates and security archives
# added to its sources, and removes them at the end. A request to end (SIGTERM, SIGINT) reaches
# the script at once, also while a command runs in a tree: what runs in the trees is ended, their
# mounts undone and the copies removed.

. "$(dirname "${BASH_SOURCE[0]}")/clone.bash"

chroot_namespace() {
    if [[ -z ${PELORIN_CHROOT_NS:-} ]]; then
        exec env PELORIN_CHROOT_NS=1 unshare --mount --propagation private -- "$@"
    fi
}

# The suite of a release named by its number or its code name; "" for an unsupported one.
chroot_suite() {
    case "$1" in
        12 | bookworm) echo bookworm ;;
        13 | trixie) echo trixie ;;
        *) echo "" ;;
    esac
}

# The mirrors of this machine's sources (deb822 files and one-line lists), as "URI SUITE" lines.
chroot_sources() {
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [[ -f $f ]] || continue
        awk 'BEGIN { RS = ""; FS = "\n" }
             { uris = ""; suites = ""; deb = 0
               for (i = 1; i <= NF; i++) {
                   if ($i ~ /^#/) continue
                   if ($i ~ /^Types:.*(^|[ \t:])deb([ \t]|$)/) deb = 1
                   if ($i ~ /^URIs:/) { uris = $i; sub(/^URIs:[ \t]*/, "", uris) }
                   if ($i ~ /^Suites:/) { suites = $i; sub(/^Suites:[ \t]*/, "", suites) }
               }
               if (!deb) next
               split(uris, u, /[ \t]+/); n = split(suites, s, /[ \t]+/)
               for (j = 1; j <= n; j++) print u[1], s[j] }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f $f ]] || continue
        sed -n 's/^deb[ \t]\+\(\[[^]]*\][ \t]\+\)\?\([^ \t]\+\)[ \t]\+\([^ \t]\+\).*/\2 \3/p' "$f"
    done
}
chroot_mirror_of() { chroot_sources | awk -v s="$1" '$2 == s { print $1; exit }'; }

chroot_begin() {
    local host needed=() p
    host=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    # The mirror of the releases' own suites and that of their security suites, as this machine
    # names them for its own release (a mirror serves every release).
    chroot_mirror=$(chroot_mirror_of "$host")
    chroot_security=$(chroot_mirror_of "$host-security")
    chroot_mirror=${chroot_mirror:-http://deb.debian.org/debian}
    chroot_security=${chroot_security:-http://deb.debian.org/debian-security}
    echo "mirrors: $chroot_mirror, $chroot_security"
    for p in debootstrap; do
        [[ $(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true) == "install ok installed" ]] \
            || needed+=("$p")
    done
    if [[ ${#needed[@]} -gt 0 ]]; then
        echo "Installing: ${needed[*]}"
        DEBIAN_FRONTEND=noninteractive apt-get update -q
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${needed[@]}"
    fi
    chroot_work=$(mktemp -d /var/tmp/pelorin-demo-ci.XXXXXX)
    chroot_trees=()
    chroot_child=""
    trap chroot_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

# SUITE's cached base, checked: it must be whole (debootstrap finished and the marker written), no
# older than a week, and its dpkg, apt and a chroot into it must work; made afresh where it is not.
# Copies it to TREE, holding its lock so that no other run remakes it meanwhile.
chroot_copy_base() {
    local suite=$1 tree=$2 cache=${PELORIN_CI_CACHE:-/var/cache/pelorin-demo-ci}/$1 lock
    local base=$cache/base
    mkdir -p "$cache"
    exec {lock}>"$cache/lock"
    flock "$lock"
    if [[ -f $base/.pelorin-ci-base && -z $(find "$base/.pelorin-ci-base" -mtime +6) ]] &&
        chroot "$base" apt-get --version >/dev/null 2>&1 &&
        [[ -z $(chroot "$base" dpkg --audit 2>&1) ]]; then
        echo "base of $suite from $base"
    else
        echo "making the base of $suite in $base"
        rm -rf --one-file-system "$base" "$cache/base.new"
        if ! debootstrap --variant=minbase "$suite" "$cache/base.new" "$chroot_mirror" \
            >"$cache/debootstrap.log" 2>&1; then
            tail -n 30 "$cache/debootstrap.log" >&2
            exec {lock}>&-
            return 1
        fi
        echo "$suite $chroot_mirror $(date -u +%FT%TZ)" >"$cache/base.new/.pelorin-ci-base"
        mv "$cache/base.new" "$base"
        if ! chroot "$base" apt-get --version >/dev/null 2>&1; then
            echo "the new base in $base does not work" >&2
            exec {lock}>&-
            return 1
        fi
    fi
    flock -s "$lock" # others may copy it too
    cp -a "$base" "$tree"
    exec {lock}>&-
}

# A fresh copy of SUITE's base at $chroot_work/NAME, with the kernel's file systems, the updates
# and security archives in its sources, this machine's name servers and its name, and its
# packages brought up to date.
chroot_fresh() {
    local tree=$chroot_work/$1 suite=$2
    chroot_trees+=("$tree")
    chroot_copy_base "$suite" "$tree"
    mount -t proc proc "$tree/proc"
    mount -t sysfs sysfs "$tree/sys"
    mount --bind /dev "$tree/dev"
    mount --bind /dev/pts "$tree/dev/pts"
    mount -t tmpfs -o mode=1777 shm "$tree/dev/shm"
    mount -t tmpfs -o mode=1777 tmp "$tree/tmp"
    cp -L --remove-destination /etc/resolv.conf "$tree/etc/resolv.conf"
    # The names an installed system keeps (debootstrap writes none): localhost, and the machine's
    # own name, which sudo looks up.
    printf '127.0.0.1\tlocalhost\n127.0.1.1\t%s\n::1\tlocalhost ip6-localhost ip6-loopback\n' \
        "$(uname -n)" >"$tree/etc/hosts"
    printf 'deb %s %s main\n' "$chroot_mirror" "$suite" "$chroot_mirror" "$suite-updates" \
        "$chroot_security" "$suite-security" >"$tree/etc/apt/sources.list"
    in_tree "$1" apt-get update -q
    in_tree "$1" apt-get dist-upgrade -y -q
}

# Runs a command as root in the tree NAME, with a clean environment (and CI's variable, where set).
# It runs as a child that the script waits for, so that a signal to the script is taken at once
# (bash takes none while a command runs in its foreground); its standard input is empty.
in_tree() {
    local tree=$chroot_work/$1 status=0
    shift
    chroot "$tree" /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/sh \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        DEBIAN_FRONTEND=noninteractive ${CI:+CI=$CI} "$@" &
    chroot_child=$!
    wait "$chroot_child" || status=$?
    chroot_child=""
    return "$status"
}

# The project at ROOT, copied to DIR (which must not exist) as a user gets it: in a git clone a
# clone of its last commit (uncommitted changes are named and left out), in a source download (also
# one inside another repository) the tree as it stands, without build/.
chroot_project() {
    local root=$1 dir=$2
    if is_clone "$root"; then
        if [[ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]]; then
            echo "$(basename "$0"): the working tree has changes that are not committed; the last" \
                 "commit is taken" >&2
        fi
        git clone -q --no-hardlinks --no-checkout "$root" "$dir"
        git -C "$dir" fetch -q "$root" HEAD # a detached HEAD is on no branch
        git -C "$dir" checkout -q --detach FETCH_HEAD
    else
        mkdir "$dir"
        tar -C "$root" --exclude=./build -c . | tar -x -C "$dir"
    fi
}

chroot_builder() {
    mkdir "$chroot_work/$1/build"
    in_tree "$1" useradd -m builder
    in_tree "$1" chown builder: /build
}

# With the build profiles of a DEB_BUILD_PROFILES among the VARs, as apt reads them.
chroot_build() {
    local name=$1 dir=/build/$2 command=$3 var profiles=""
    shift 3
    for var in "$@"; do
        [[ $var != DEB_BUILD_PROFILES=* ]] || profiles=${var#*=}
    done
    in_tree "$name" apt-get build-dep -y -q --no-install-recommends \
        ${profiles:+--build-profiles="${profiles// /,}"} "$dir"
    in_tree "$name" runuser -u builder -- env -i HOME=/home/builder PATH=/usr/bin:/bin "$@" \
        sh -c "cd '$dir' && exec $command"
}

# Every process left in a tree is ended (the one in the foreground first), its mounts are undone
# (deepest first), and the work folder is removed only when nothing is mounted in it any more.
chroot_end() {
    local tree pid mounts signal left m
    [[ -n ${chroot_work:-} && -d $chroot_work ]] || return 0
    [[ -n $chroot_child ]] && kill -TERM "$chroot_child" 2>/dev/null
    for tree in "${chroot_trees[@]}"; do
        for signal in TERM KILL; do
            left=0
            for pid in $(ls /proc | grep -E '^[0-9]+$'); do
                if [[ $(readlink "/proc/$pid/root" 2>/dev/null) == "$tree" ]]; then
                    kill -s "$signal" "$pid" 2>/dev/null && left=1
                fi
            done
            [[ $left -eq 1 ]] || break
            sleep 1
        done
        mounts=$(awk -v t="$tree/" 'index($5, t) == 1 { print $5 }' /proc/self/mountinfo | sort -r)
        for m in $mounts; do
            umount "$m" 2>/dev/null || umount -l "$m"
        done
    done
    [[ -n $chroot_child ]] && wait "$chroot_child" 2>/dev/null
    chroot_child="" chroot_trees=()
    if awk -v t="$chroot_work/" 'index($5, t) == 1 { found = 1 } END { exit !found }' \
        /proc/self/mountinfo; then
        echo "mounts remain under $chroot_work; it is left in place" >&2
    else
        rm -rf --one-file-system "$chroot_work"
    fi
}

# At the script's end, however it ends: its own things first (chroot_at_end, where it has one),
# then the trees.
chroot_cleanup() {
    local status=$?
    trap - EXIT INT TERM
    set +e
    if declare -F chroot_at_end >/dev/null; then
        chroot_at_end
    fi
    chroot_end
    exit "$status"
}
