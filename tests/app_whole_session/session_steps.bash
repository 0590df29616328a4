# The steps of a user's session with the real program, for tests/app_whole_session/end_to_end and
# scripts/soak, which source this file after tests/support/say-why.bash and after setting:
#   build      the build folder (the program, the JACK test tools, session_summary, data/)
#   work       a folder of the run's own (the data folder, logs, the stand-in file dialog)
#   artifacts  where screenshots go
# and calling session_setup. The program runs on a virtual display of 1440 x 900 (interface scale 10)
# beside a JACK dummy server at 44100 Hz with periods of 1024 frames (two history entries of 512), on
# which a client named as the Rane Seventy's sound card stands in for the mixer; the mixer's MIDI port is
# a jack-midi-send client named as the Rane Seventy's port. Screen positions below are screen pixels;
# buttons of the wizard and of notices, which the interface library centres, are found in screenshots.

tools=$build/tests/support
support=$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)
program_log=$work/program.log
data_folder=$work/public/Documents/Dorvane
mixer_audio="Rane Seventy Audio"
mixer_midi="Rane Seventy MIDI"
# The Rane Seventy's crossfader: controller 8 on channel 16.
crossfader_channel=16 crossfader_controller=8
server=cutgraph-session-$$
window_title="Cutgraph - by DORVANE"
# The default theme's button colour, and the widths of the wizard's buttons (20 x the interface scale)
# and of a notice's OK button (8 x).
button_colour='srgb(57,61,64)'
wizard_button_width=200 notice_button_width=80

jack_pid= device_pid= sender_pid= xvfb_pid= app_pid=
why_log=$program_log

session_cleanup() {
  for pid in "$app_pid" "$sender_pid" "$device_pid" "$xvfb_pid"; do [ -z "$pid" ] || kill "$pid" 2>/dev/null || true; done
  [ -z "$jack_pid" ] || "$support/jack-server" stop "$jack_pid"
}

fail() {
  echo "${0##*/}: $*" >&2
  # What the screen showed last, for a failure on a machine nobody watches.
  [ ! -f "$work/settle-a.png" ] || cp "$work/settle-a.png" "$artifacts/${shot_prefix:-app_whole_session}_failed.png"
  [ ! -f "$program_log" ] || tail -n 40 "$program_log" | sed 's/^/  program: /' >&2
  exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../support/wait-for.bash"
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.bash"
logged() { [ "$(grep -c -- "$1" "$program_log")" -ge "$2" ]; }
log_count() { grep -c -- "$1" "$program_log" || true; }

session_setup() {
  export PUBLIC=$work/public
  PUBLIC=$PUBLIC bash "$support/../../scripts/install-data" "$build/data" >/dev/null
  mkdir -p "$artifacts" "$data_folder/sessions"
  "$support/stand-in-dialog" "$work/dialog"
  export PATH=$work/dialog:$PATH
  export JACK_DEFAULT_SERVER=$server
}

# The JACK server and the mixer's sound card on it (4 inputs: two decks; 2 outputs).
start_jack() {
  jack_pid=$("$support/jack-server" start "$server" 44100 1024) || fail "no JACK server"
  "$tools/jack-fake-device" "$mixer_audio" 4 2 >"$work/device.log" 2>&1 &
  device_pid=$!
  wait_for grep -q ready "$work/device.log" || fail "the mixer's sound card did not come up"
}
# As when the server crashes: the sound card's client goes with it.
stop_jack() {
  [ -z "$device_pid" ] || kill "$device_pid" 2>/dev/null || true
  wait "$device_pid" 2>/dev/null || true
  [ -z "$jack_pid" ] || "$support/jack-server" stop "$jack_pid"
  device_pid= jack_pid=
}

start_display() {
  start_xvfb "$work" 1440x900x24 || fail "Xvfb did not start"
}

# Starts the program and clicks its splash away.
start_program() {
  : >"$program_log"
  "$build/src/app/cutgraph" >>"$program_log" 2>&1 &
  app_pid=$!
  wait_for xdotool search --name "^$window_title\$" || fail "no window titled '$window_title'"
  window=$(xdotool search --name "^$window_title\$" | head -1)
  xdotool mousemove --window "$window" 300 300 click 1
  wait_for logged "main screen shown" 1 || fail "the click did not leave the splash"
}

# File > Quit Cutgraph; the program ends by itself with status 0. quit_seconds: from the first click on
# the menu item to the end. A busy machine may not have drawn the menu by the time its item is clicked:
# the click then meets the curve and is tried again, after a few seconds in which the program did not end.
quit_program() {
  local begin= attempt
  for ((attempt = 0; attempt < 4; attempt++)); do
    click 232 37
    xdotool mousemove 255 99
    sleep 0.15
    [ -n "$begin" ] || begin=$(date +%s.%N)
    xdotool click 1
    CUTGRAPH_HANG_SECONDS=5 wait_for bash -c "! kill -0 $app_pid" && break
  done
  wait_for bash -c "! kill -0 $app_pid" || fail "Quit Cutgraph did not end the program"
  quit_seconds=$(awk -v a="$begin" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
  wait "$app_pid" || fail "the program exited with status $?"
  app_pid=
}

screenshot() { import -window root "$1"; }
shot() { screenshot "$artifacts/${shot_prefix:-app_whole_session}_$1.png"; }

# Waits until three screenshots in a row, 0.15 s apart, agree above the session bar, whose Link phase
# runs on: the program has drawn what it was given, also where a frame takes a tenth of a second (a
# sanitizer build on a loaded machine). While capture runs the curve moves on, and this gives up after
# about three seconds. The mouse stands aside, so that no button shows hovered.
still_part=1024x560+208+28
settle() {
  local same=0
  xdotool mousemove 1430 890
  sleep 0.2
  screenshot "$work/settle-a.png"
  for ((i = 0; i < 15 && same < 2; i++)); do
    sleep 0.15
    screenshot "$work/settle-b.png"
    if [ "$(compare -metric AE "$work/settle-a.png[$still_part]" "$work/settle-b.png[$still_part]" null: 2>&1 || true)" = 0 ]; then
      same=$((same + 1))
    else
      same=0
    fi
    mv "$work/settle-b.png" "$work/settle-a.png"
  done
}
# As a hand does it: the pointer comes to rest over the spot, the button goes down and up again, and
# the pointer stays a while: the interface takes a click where the button comes up.
click() {
  xdotool mousemove "$1" "$2"
  sleep 0.15
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep 0.5
  settle
}
key() {
  xdotool key --window "$window" "$@"
  settle
}
# Drags from one point to another with the button held over frames of their own.
drag() {
  xdotool mousemove "$1" "$2" mousedown 1
  sleep 0.2
  xdotool mousemove "$3" "$4"
  sleep 0.2
  xdotool mouseup 1
  settle
}

# The centres "x y" of the buttons WIDTH pixels wide in a screenshot, left to right: areas of about the
# button colour (a notice lets the picture behind it show through a little) and a line's height.
buttons() {
  convert "$1" -fuzz 5% -fill black +opaque "$button_colour" -fill white -opaque "$button_colour" \
    -define connected-components:verbose=true -define connected-components:area-threshold=400 \
    -connected-components 8 null: |
    awk -v width="$2" '$NF == "srgb(255,255,255)" {
      split($2, g, /[x+]/)
      if (g[1] == width && g[2] >= 14 && g[2] <= 26) { split($3, c, ","); print int(c[1]), int(c[2]) }
    }' |
    sort -n
}
# Presses the INDEXth (from 1) button WIDTH wide once it is on screen (a screenshot of it goes to the
# artifacts as SHOT, when given), and waits until the buttons
# WIDTH wide are others (another page; the wizard's pages differ in their buttons' places): a click
# that a loaded machine lost is made again.
press_button() {
  local width=$1 index=$2 what=$3 at= before
  for ((try = 0; try < 50; try++)); do
    settle
    at=$(buttons "$work/settle-a.png" "$width" | sed -n "${index}p")
    [ -z "$at" ] || break
    sleep 0.2
  done
  [ -n "$at" ] || fail "no button for $what"
  [ -z "${4:-}" ] || cp "$work/settle-a.png" "$artifacts/${shot_prefix:-app_whole_session}_$4.png"
  before=$(buttons "$work/settle-a.png" "$width")
  for ((try = 0; try < 3; try++)); do
    # shellcheck disable=SC2086
    click $at
    for ((wait = 0; wait < 10; wait++)); do
      [ "$(buttons "$work/settle-a.png" "$width")" = "$before" ] || return 0
      settle
    done
  done
  fail "pressing $what changed nothing"
}
# Presses OK on every notice shown.
dismiss_notices() {
  local at
  settle
  while at=$(buttons "$work/settle-a.png" "$notice_button_width" | head -1) && [ -n "$at" ]; do
    # shellcheck disable=SC2086
    click $at
  done
}

# The crossfader closed: a sender on the mixer's MIDI port sends 0 once something reads the port, then
# leaves (the port goes away, as when the mixer is switched off).
close_crossfader() {
  "$tools/jack-midi-send" -n "$mixer_midi" -t 60 "0:$crossfader_channel:$crossfader_controller:0" \
    >"$work/midi-close.log" 2>&1 &
  sender_pid=$!
  wait_for bash -c "jack_lsp | grep -q '^$mixer_midi:out'" || fail "the MIDI sender has no port"
}
# Cuts on the mixer's MIDI port, irregular so that a replay's cuts line up with the history in one way
# only: the crossfader opens and closes after each of these many milliseconds in turn, over SECONDS,
# from when the program's MIDI input connects. Returns once it is connected.
send_cuts() {
  local seconds=$1 ms=0 value=127 k=0
  local steps=(180 320 140 260 400 150 220 350 130 290 170 240)
  local events=()
  while ((ms < seconds * 1000)); do
    events+=("$ms:$crossfader_channel:$crossfader_controller:$value")
    ms=$((ms + steps[k % ${#steps[@]}])) value=$((127 - value)) k=$((k + 1))
  done
  wait "$sender_pid" 2>/dev/null || true
  "$tools/jack-midi-send" -n "$mixer_midi" -t 60 "${events[@]}" >"$work/midi-cuts.log" 2>&1 &
  sender_pid=$!
  wait_for bash -c "jack_lsp -c '$mixer_midi:out' | grep -q '^   '" ||
    fail "the program's MIDI input did not connect to the mixer's port again"
}

# Feeds about six seconds of a control record's movement into the program's inputs: a start and stop, a
# big scratch, a fast start.
movement=$work/movement.wav
make_movement() {
  local recordings=$1
  sox "$recordings/serato_perf_-_33rpm_0pitch_-_start_and_stop_fast.wav" \
    "$recordings/serato_perf_-_33rpm_0pitch_-_big_scratch.wav" \
    "$recordings/serato_perf_-_33rpm_0pitch_-_starting_fast.wav" "$movement" ||
    fail "no control-record recordings in $recordings"
}
feed_movement() {
  "$tools/jack-wav-play" "$movement" "cutgraph:inport 0" "cutgraph:inport 1" >"$work/play.log" 2>&1 ||
    fail "feeding the recording failed: $(cat "$work/play.log")"
}

# The setup wizard as a new user goes through it with a Rane Seventy: a mixer that is connected, the
# program's own audio, Serato records, the mixer from the list, the left deck, the crossfader closed for
# the polarity test, the settings saved, and live capture at the end.
wizard_for_new_user() {
  press_button $wizard_button_width 1 "Yes (mixer connected)" wizard_1
  press_button $wizard_button_width 1 "Cutgraph Audio" wizard_2
  press_button $wizard_button_width 1 "Serato" wizard_3
  pick_mixer "Rane 70" 4
  close_crossfader
  press_button $wizard_button_width 1 "Continue (mixer)" wizard_4
  press_button $wizard_button_width 1 "Left Deck" wizard_5
  wait "$sender_pid" 2>/dev/null || true
  press_button $wizard_button_width 1 "Finish Setup" wizard_6
  press_button $wizard_button_width 1 "Save Settings" wizard_7
  wait_for test -s "$data_folder/settings.xml" || fail "the wizard saved no settings"
  press_button $wizard_button_width 1 "Close Setup Wizard" wizard_8
  dismiss_notices
}
# Clicks the mixer list's row ROW (from 0) of 7, found by the list's colour, until NAME is selected.
pick_mixer() {
  local name=$1 row=$2 box
  settle
  box=$(convert "$work/settle-a.png" -fill black +opaque 'srgb(59,65,77)' -fill white -opaque 'srgb(59,65,77)' \
    -define connected-components:verbose=true -define connected-components:area-threshold=4000 \
    -connected-components 8 null: | awk '$NF == "srgb(255,255,255)" { print $2; exit }')
  [ -n "$box" ] || fail "no mixer list on the wizard's page"
  IFS='x+' read -r w h x y <<<"$box"
  click $((x + w / 4)) $((y + h * (2 * row + 1) / 14))
  wait_for grep -q "^selected: $name\$" "$program_log" || fail "the mixer list did not select $name"
}

# Preferences, Graphics: the horizontal zoom at its smallest, 1 (984 entries, 11 s on screen), then
# "Save Settings" and "Close".
zoom_in_and_save_settings() {
  key p
  click 448 162
  click 318 199
  shot preferences_graphics
  click 475 607
  wait_for grep -q "<ZOOMFACTOR>1</ZOOMFACTOR>" "$data_folder/settings.xml" ||
    fail "the zoom was not saved as 1"
  click 365 607
}

# The session bar's beat volume slider dragged to its left end: only the scratch sample sounds.
mute_beat_loop() { drag 420 671 150 671; }

# Answers the file dialog with PATH, presses KEY and waits for one more log line LINE.
through_dialog() {
  local path=$1 key=$2 line=$3 before
  before=$(log_count "$line")
  echo "$path" >"$work/dialog/answer"
  xdotool key --window "$window" "$key"
  wait_for logged "$line" $((before + 1))
}
# Saves the session as PATH (the program adds ".cgs"), opens the session file PATH.
save_session() { through_dialog "$1" s "Session Saved!" || fail "the session was not saved as $1"; }
open_session() { through_dialog "$1" o "read succesfully" || fail "the session $1 was not opened"; }
