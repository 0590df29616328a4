# Makes a script that fails say why, whatever way it fails; sourced right after `set -euo pipefail` by
# every script of tests/, scripts/ and .ci/:
#
#   why_log=FILE     the log of the program under test: a failure shows its last lines (set it as soon
#                    as the file's name is known)
#   at_exit CMD...   runs CMD when the script ends, however it ends; use it in place of `trap ... EXIT`,
#                    which would put this file's own exit trap aside. CMD finds the script's exit status
#                    in why_status.
#
# Under `set -e` a failing command ends a script in silence: a command substitution or a pipeline whose
# last reader found nothing, a tool asked about a window that has just gone. Such an end is told here:
# the command, its status (of a pipeline, each command's), where it stood (file, line and the functions
# it was called from) and the program's last log lines. A script stopped from outside (ctest's timeout)
# says so, and still runs its exit steps, which stop what it started. A script's own `exit N` (its
# fail function, a skipped test's 77) comes after its own message, and nothing is added to it; a
# wrapper whose last step is another script passes that script's failure on with `|| exit`, leaving
# the telling to it.
set -o errtrace
why_log= why_failed= why_signal= why_status= why_lines=40
why_at_exit=()

at_exit() { why_at_exit+=("$*"); }

# Only noted here: the exit tells. A failure inside a subshell or a command substitution is noted in
# that subshell, and the command of this shell that holds it fails in its turn and is told.
why_note_failure() {
  local status=$1 statuses=$2 command=$3 i where=
  for ((i = 1; i < ${#FUNCNAME[@]}; i++)); do
    where+="${where:+, called from }line ${BASH_LINENO[i - 1]} of ${BASH_SOURCE[i]##*/}"
    [ "${FUNCNAME[i]}" = main ] || [ "${FUNCNAME[i]}" = source ] || where+=" (${FUNCNAME[i]})"
  done
  if [ "$statuses" = "$status" ]; then statuses=; else statuses=" (the pipeline's statuses: $statuses)"; fi
  why_failed="\`$command\` failed with status $status$statuses at $where"
}
trap 'why_note_failure "$?" "${PIPESTATUS[*]}" "$BASH_COMMAND"' ERR
trap 'why_signal=TERM; exit 143' TERM
trap 'why_signal=INT; exit 130' INT

why_exit() {
  local status=$? action
  trap - ERR
  why_status=$status
  if ((status != 0)) && [ -n "$why_failed$why_signal" ]; then
    if [ -n "$why_signal" ]; then
      echo "${0##*/}: stopped from outside by SIG$why_signal" >&2
    else
      echo "${0##*/}: ended with status $status: $why_failed" >&2
    fi
    if [ -n "$why_log" ] && [ -f "$why_log" ]; then
      echo "${0##*/}: the last lines of $why_log:" >&2
      tail -n "$why_lines" "$why_log" | sed 's/^/  program: /' >&2
    fi
  fi
  for action in "${why_at_exit[@]}"; do eval "$action" || true; done
  exit "$status"
}
trap why_exit EXIT
