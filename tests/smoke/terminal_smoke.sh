#!/usr/bin/env bash
# Runs the program ($1) in a private tmux server as a user's terminal would:
# waits for the main menu (answering the Info screens' key prompts on the
# way), checks the screen, moves the highlight, chooses Exit, and checks the
# exit code and that the terminal was given back.
set -u

binary=${1:?usage: terminal_smoke.sh PATH-TO-STOCKWRIGHT}
if [[ ! -x $binary ]]; then
  echo "FAIL: $binary is not an executable" >&2
  exit 1
fi
binary=$(realpath "$binary")  # the program starts in a folder of its own
command -v tmux >/dev/null || { echo "FAIL: tmux is not installed" >&2; exit 1; }

socket="stockwright-smoke-$$-$RANDOM"
work=$(mktemp -d "${TMPDIR:-/tmp}/stockwright-smoke.XXXXXX")
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tmux_ kill-server >/dev/null 2>&1
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

screen() { tmux_ capture-pane -p -t smoke 2>/dev/null; }
row() { screen | sed -n "${1}p"; }
fail() {
  echo "FAIL: $*" >&2
  echo "---- the pane showed:" >&2
  screen >&2
  echo "----" >&2
  exit 1
}

# The program runs in a fresh start folder through a wrapper that records
# its exit code; the pane stays after it ends so that its screen can be read.
printf '#!/bin/sh\n%q\necho $? > %q\n' "$binary" "$work/rc" > "$work/run.sh"
chmod +x "$work/run.sh"
mkdir "$work/start"
tmux_ start-server \; \
  set-option -g default-terminal screen-256color \; \
  set-option -g remain-on-exit on \; \
  new-session -d -s smoke -x 100 -y 30 -c "$work/start" "$work/run.sh" ||
  fail "tmux would not start"

banner=$(printf '%-68s%s' '  Stockwright Version 2.01s' 'SW/KMT201s')
rule=$(printf '═%.0s' {1..80})
bar='     Analyze     Update Prices     TimeSaver     Info     Customise     Exit'

menu_shown() { [[ $(row 1) == "$banner" && $(row 3) == "$bar"* ]]; }
program_ended() { [[ -s $work/rc ]]; }

# Keeps answering what waits for a key on the way: the Info screens' prompt
# with a blank (a blank chooses nothing on the main menu), an error window
# with Esc.
answer_prompts() {
  local shown
  shown=$(screen)
  if [[ $shown == *"Press any Key"* ]]; then
    tmux_ send-keys -t smoke Space
  elif [[ $shown == *" Press ESC "* ]]; then
    echo "note: an error window was answered with Esc:" >&2
    echo "$shown" | sed -n '6,21p' >&2
    tmux_ send-keys -t smoke Escape
  fi
}

# Waits up to $1 seconds for the condition $2, answering prompts meanwhile.
wait_for() {
  local limit=$(($(date +%s) + $1))
  while (($(date +%s) < limit)); do
    "$2" && return 0
    program_ended && return 1
    answer_prompts
    sleep 0.5
  done
  return 1
}

if ! wait_for 60 menu_shown; then
  program_ended && fail "the program ended with exit code $(cat "$work/rc") before the main menu"
  fail "the main menu did not appear"
fi

[[ $(row 2) == "$rule" ]] || fail "row 2 is not a double rule"
for r in $(seq 4 25); do
  [[ -z $(row "$r" | tr -d ' ') ]] || fail "row $r of the main menu is not blank"
done

# Right three times: the highlight (white on red) moves from Analyze to Info.
tmux_ send-keys -t smoke Right Right Right
highlight_on_info() {
  local bar_colours pattern=$'\e\\[([0-9]+;)*41(;[0-9]+)*m(\e\\[[0-9;]*m)*Info'
  bar_colours=$(tmux_ capture-pane -p -e -t smoke | sed -n 3p)
  [[ $bar_colours =~ $pattern ]]
}
wait_for 10 highlight_on_info || fail "the highlight did not move to Info"

tmux_ send-keys -t smoke -l E
wait_for 40 program_ended || fail "the program did not end after Exit"

rc=$(cat "$work/rc")
[[ $rc == 0 ]] || fail "the program ended with exit code $rc"
sleep 0.5
[[ $(tmux_ display-message -p -t smoke '#{alternate_on}') == 0 ]] ||
  fail "the terminal was left in full-screen mode"
if screen | grep -q -e 'Stockwright Version 2.01s' -e 'Analyze     Update Prices'; then
  fail "the menu is still on the screen after the program ended"
fi
echo "PASS: main menu shown, highlight moved, Exit ended the program with 0, terminal restored"
