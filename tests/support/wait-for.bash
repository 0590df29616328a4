# Waits for what an end-to-end script looks for; sourced by the scripts:
#
#   wait_for CMD...    runs CMD (its output hidden) every tenth of a second until it succeeds, and fails
#                      once CUTGRAPH_HANG_SECONDS (60 by default) have passed; a CMD that is a program,
#                      not a shell function, is ended after 10 s and tried again
#   replay_takes       how many takes a replay check may record (below)
#
# The limits are ones only a hang reaches, never a measure of speed: on a busy machine every step is
# slow. JACK's tools have been seen to hang for ever inside libjack on a busy machine; another try
# answers.
# How many times a replay check records a replay before it judges the take that ran longest without a
# skipped server cycle. On a virtual machine the dummy driver's timer is now and then late for a minute
# or two, quiet machine or not (seen: every one of five takes with a gap in its first second), and the
# next takes then come clean.
replay_takes=12

wait_for() {
  local deadline=$((SECONDS + ${CUTGRAPH_HANG_SECONDS:-60})) look=("$@")
  declare -F "$1" >/dev/null || look=(timeout -k 2 10 "$@")
  until "${look[@]}" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}
