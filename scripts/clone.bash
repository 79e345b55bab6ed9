# is_clone ROOT: whether the tree at ROOT is a git clone with a commit (sourced by the scripts that
# take a clone's last commit and a source download's files as they stand). Only where git's top
# level is ROOT itself: a download unpacked in a folder of another repository (a packaging
# repository, a home kept in git) is still a download, whatever that repository holds. Sourcing it
# also clears the environment of git's variables of another repository (below).
is_clone() {
    local top here
    top=$(git -C "$1" rev-parse --show-toplevel 2>/dev/null) || return 1
    top=$(cd "$top" && pwd -P) && here=$(cd "$1" && pwd -P) || return 1
    [[ $top == "$here" ]] && git -C "$1" rev-parse --verify -q HEAD >/dev/null 2>&1
}

# A git hook or alias runs the scripts with git's variables of the repository it works on in the
# environment (GIT_DIR, GIT_WORK_TREE, GIT_INDEX_FILE, ...: those git lists as its own), which
# would make any folder the top of that repository and its index and objects the ones written.
# They are cleared for the sourcing script and all it runs, with those that steer git's search for
# a repository: the scripts read and write the tree they stand in.
# shellcheck disable=SC2046 # the names, split
unset $(git rev-parse --local-env-vars 2>/dev/null) GIT_CEILING_DIRECTORIES \
    GIT_DISCOVERY_ACROSS_FILESYSTEM
