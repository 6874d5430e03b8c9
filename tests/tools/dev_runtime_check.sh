#!/usr/bin/env bash
# The runtime folder `./dev app` gives the desktop program where the host has none: every start of
# one user gets the same folder of the host, for that user alone, so that a later start finds the
# window an earlier one opened. (Each start's build root has a /tmp of its own: a runtime folder
# made in there hid every instance from the next start.)
set -euo pipefail
dev="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "dev_runtime_check: $*" >&2; exit 1; }

# shellcheck source=/dev/null
source "$dev"
unset XDG_RUNTIME_DIR SELLEVON_HOST_RUNTIME_DIR
export DISPLAY=:0 HOME="$work/home" SELLEVON_DEVROOT="$work/root"
mkdir -p "$HOME"

# The shared folder: one for every start, narrowed to the user, never a link put in its place.
a="$(shared_runtime_dir "$work")"
b="$(shared_runtime_dir "$work")"
[ "$a" = "$b" ] || fail "two starts got two folders: $a and $b"
[ "$(stat -c %a "$a")" = 700 ] || fail "$a has the rights $(stat -c %a "$a")"
chmod 755 "$a"
shared_runtime_dir "$work" >/dev/null
[ "$(stat -c %a "$a")" = 700 ] || fail "$a was left open to others"
rm -rf "$a"
mkdir "$work/elsewhere"
ln -s "$work/elsewhere" "$a"
if (shared_runtime_dir "$work" >/dev/null 2>&1); then fail "a link in the folder's place was taken"; fi
rm "$a"

# What two starts hand the root: the same runtime folder of the host, bound at its own path.
runtime_of_start() {
    DISPLAY_ARGS=()
    display_args
    local i
    for ((i = 0; i < ${#DISPLAY_ARGS[@]}; ++i)); do
        if [ "${DISPLAY_ARGS[i]}" = SELLEVON_HOST_RUNTIME_DIR ]; then
            echo "${DISPLAY_ARGS[i + 1]}"
            return
        fi
    done
}
first="$(runtime_of_start)"
second="$(runtime_of_start)"
[ -n "$first" ] || fail "a start without XDG_RUNTIME_DIR is given no runtime folder of the host"
[ "$first" = "$second" ] || fail "two starts were given $first and $second"
[ "$first" = "/tmp/sellevon-runtime-$(id -u)" ] || fail "the runtime folder is $first"
[ "$(stat -c %a "$first")" = 700 ] || fail "$first has the rights $(stat -c %a "$first")"

# A runtime folder the host has is the one handed in.
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
[ "$(runtime_of_start)" = "$XDG_RUNTIME_DIR" ] || fail "the host's runtime folder was not handed in"
echo "dev_runtime_check: passed"
