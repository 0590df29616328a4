# Waits for what an end-to-end script looks for; sourced by the scripts:
#
#   wait_for CMD...    runs CMD (its output hidden) every tenth of a second until it succeeds, and fails
#                      once CUTGRAPH_HANG_SECONDS (60 by default) have passed
#
# The limit is one only a hang reaches, never a measure of speed: on a busy machine every step is slow.
wait_for() {
  local deadline=$((SECONDS + ${CUTGRAPH_HANG_SECONDS:-60}))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}
