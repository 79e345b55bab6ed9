# is_clone ROOT: whether the tree at ROOT is a git clone with a commit (sourced by the scripts that
# take a clone's last commit and a source download's files as they stand). Only where git's top
# level is ROOT itself: a download unpacked in a folder of another repository (a packaging
# repository, a home kept in git) is still a download, whatever that repository holds. A clone
# that git refuses to use, as another user owns it and no safe.directory in git's configuration
# grants it, is taken for a download too, and that is said (once). Sourcing it also clears the
# environment of git's variables of another repository (below).
is_clone() {
    local top here refused
    here=$(cd "$1" && pwd -P) || return 1
    if ! top=$(git -C "$1" rev-parse --show-toplevel 2>/dev/null); then
        # git's own words, in the C locale as git translates them.
        refused=$(LC_ALL=C git -C "$1" rev-parse --show-toplevel 2>&1 >/dev/null |
            sed -n "s/^fatal: detected dubious ownership in repository at '\(.*\)'$/\1/p")
        if [[ -n $refused && $(cd "$refused" 2>/dev/null && pwd -P) == "$here" &&
            -z ${CLONE_REFUSAL_SAID:-} ]]; then
            CLONE_REFUSAL_SAID=1
            echo "$(basename "$0"): git refuses to use the clone at $1, which another user owns:" \
                 "its files are taken as they stand, as a source download's (safe.directory in" \
                 "git's configuration grants it)" >&2
        fi
        return 1
    fi
    top=$(cd "$top" && pwd -P) || return 1
    [[ $top == "$here" ]] && git -C "$1" rev-parse --verify -q HEAD >/dev/null 2>&1
}

# A git hook or alias runs the scripts with git's variables of the repository it works on in the
# environment (GIT_DIR, GIT_WORK_TREE, GIT_INDEX_FILE, ...), which would make any folder the top of
# that repository and its index and objects the ones written. Those that name another repository
# or a part of it are cleared for the sourcing script and all it runs, with those that steer git's
# search for a repository: the scripts read and write the tree they stand in. The caller's
# configuration stays (git -c, GIT_CONFIG_COUNT with its GIT_CONFIG_KEY_n and GIT_CONFIG_VALUE_n):
# a CI runner grants safe.directory through it to a clone another user owns.
# scripts/list-sources clears the same, read from here.
CLONE_OTHER_REPOSITORY_VARIABLES=(
    GIT_DIR GIT_WORK_TREE GIT_IMPLICIT_WORK_TREE GIT_COMMON_DIR GIT_INDEX_FILE GIT_OBJECT_DIRECTORY
    GIT_ALTERNATE_OBJECT_DIRECTORIES GIT_GRAFT_FILE GIT_SHALLOW_FILE GIT_PREFIX
    GIT_INTERNAL_SUPER_PREFIX GIT_CEILING_DIRECTORIES GIT_DISCOVERY_ACROSS_FILESYSTEM
)
unset "${CLONE_OTHER_REPOSITORY_VARIABLES[@]}"
