# Starts and stops the virtual X server of an end-to-end script; sourced by the scripts after
# wait-for.bash:
#
#   start_xvfb FOLDER SCREEN [XVFB_ARGS...]
#                      starts Xvfb with one screen of SCREEN (WIDTHxHEIGHTxDEPTH) on a display it picks
#                      itself (-displayfd), waits until it takes clients, exports DISPLAY and sets
#                      xvfb_pid; the server's own output is kept in FOLDER/xvfb.log. Fails, showing that
#                      log, as soon as the server ends without naming its display, or at the hang limit.
#                      The server never resets: by default an X server resets each time its last client
#                      leaves, and refuses whoever connects meanwhile, so the program starting while an
#                      xdotool that looks for its window ends would find no display.
#   stop_xvfb          stops the server start_xvfb started, by its process id, and waits for its end
#
# Run the script inside tests/support/x-isolated, so that servers of parallel tests share no display
# number, lock file, socket or compiled keymap.
xvfb_pid=

start_xvfb() {
  local folder=$1 screen=$2
  shift 2
  local display_file=$folder/xvfb-display
  : >"$display_file"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset "$@" 3>"$display_file" 2>"$folder/xvfb.log" &
  xvfb_pid=$!
  wait_for xvfb_answered "$display_file" || true
  if ! grep -qx '[0-9][0-9]*' "$display_file"; then
    echo "Xvfb gave no display number; its log:" >&2
    sed 's/^/  xvfb: /' "$folder/xvfb.log" >&2
    stop_xvfb
    return 1
  fi
  export DISPLAY=:$(head -1 "$display_file")
}

# The server writes its display number once it takes clients; one that fails ends without it.
xvfb_answered() {
  grep -qx '[0-9][0-9]*' "$1" || ! kill -0 "$xvfb_pid"
}

stop_xvfb() {
  [ -n "$xvfb_pid" ] || return 0
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
}
