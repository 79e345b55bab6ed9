# is_clone ROOT: whether the tree at ROOT is a git clone with a commit (sourced by the scripts that
# take a clone's last commit and a source download's files as they stand). Only where git's top
# level is ROOT itself: a download unpacked in a folder of another repository (a packaging
# repository, a home kept in git) is still a download, whatever that repository holds.
is_clone() {
    local top here
    top=$(git -C "$1" rev-parse --show-toplevel 2>/dev/null) || return 1
    top=$(cd "$top" && pwd -P) && here=$(cd "$1" && pwd -P) || return 1
    [[ $top == "$here" ]] && git -C "$1" rev-parse --verify -q HEAD >/dev/null 2>&1
}
