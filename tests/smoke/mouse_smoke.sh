#!/usr/bin/env bash
# Runs the program ($1) on a demo installation made by make_demo ($2) in a
# private tmux server and drives it with the SGR mouse reports a terminal
# sends: a click on a main-menu item, on a price cell, the wheel in the grid,
# a click on a chart and one outside its days, and Exit by a click. Then
# checks that the terminal gets mouse reporting back off on every way out:
# Exit, SIGTERM, the too-small notice and a fatal error. Without tmux the
# test is skipped (exit code 77).
set -u

binary=${1:?usage: mouse_smoke.sh PATH-TO-STOCKWRIGHT PATH-TO-MAKE_DEMO}
make_demo=${2:?usage: mouse_smoke.sh PATH-TO-STOCKWRIGHT PATH-TO-MAKE_DEMO}
command -v tmux >/dev/null || { echo "SKIP: tmux is not installed"; exit 77; }
binary=$(realpath "$binary")
make_demo=$(realpath "$make_demo")

. "$(dirname "$0")/private_tmux.sh" mouse 100
today=--today=2026-12-22

row() { screen | sed -n "$1p"; }
pane() { tmux_ display-message -p -t mouse "$1" 2>/dev/null; }
# A left press (button 0) or the wheel turned down (button 65) at a cell of
# the 80 x 25 pane, as the terminal reports them.
click() { tmux_ send-keys -t mouse -l $'\e[<0;'"$1;$2M"; }
wheel_down() { tmux_ send-keys -t mouse -l $'\e[<65;'"$1;$2M"; }

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local limit=$(($(date +%s) + $1))
  ((limit > deadline)) && limit=$deadline
  shift
  while (($(date +%s) < limit)); do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}

mkdir "$work/start"
(cd "$work/start" && "$make_demo" "$today" >/dev/null) || fail "make_demo failed"

# The program runs in the demo folder through a wrapper that records its
# process id and exit status; the pane stays after it ends, so that its
# modes can be read.
printf '#!/bin/sh\nsh -c '\''echo $$ > %q; exec "$0" --quick "$@"'\'' %q "$@"\necho $? > %q\n' \
  "$work/pid" "$binary" "$work/rc" > "$work/run.sh"
chmod +x "$work/run.sh"
tmux_ start-server \; \
  set-option -g default-terminal tmux-256color \; \
  set-option -g remain-on-exit on \; \
  new-session -d -s mouse -x 80 -y 25 -c "$work/start" "$work/run.sh $today" ||
  fail "tmux would not start"
run() {
  rm -f "$work/rc" "$work/pid"
  tmux_ resize-window -t mouse -x 80 -y 25
  tmux_ respawn-pane -k -t mouse -c "$work/start" "$work/run.sh $*" || fail "tmux would not run it"
}

menu_shown() { [[ $(row 3) == '     Analyze     Update Prices'* ]]; }
ended() { [[ -s $work/rc ]]; }
mouse_on() { [[ $(pane '#{mouse_standard_flag}#{mouse_sgr_flag}') == 11 ]]; }
# Ended with exit status $1, mouse reporting and the full-screen mode given
# back.
ended_restored() {
  wait_for 20 ended || fail "the program did not end ($2)"
  [[ $(cat "$work/rc") == "$1" ]] || fail "the program ended with $(cat "$work/rc"), not $1 ($2)"
  wait_for 5 eval '[[ $(pane "#{pane_dead}") == 1 ]]' || fail "the pane did not end ($2)"
  [[ $(pane '#{mouse_standard_flag}#{mouse_sgr_flag}#{mouse_any_flag}') == 000 ]] ||
    fail "mouse reporting was left on ($2)"
  [[ $(pane '#{alternate_on}') == 0 ]] || fail "the full-screen mode was left on ($2)"
}

wait_for 30 menu_shown || fail "the main menu did not appear"
mouse_on || fail "mouse reporting is not on at the main menu"

# "Update Prices" on the bar: the grid, the cursor on the first share's
# Tuesday (its last cell at column 28, row 6; the pane counts from 0).
cursor_at() { [[ $(pane '#{cursor_x},#{cursor_y}') == "$1" ]]; }
click 22 3
wait_for 10 eval '[[ $(row 2) == *"Share Price Entry"* ]]' || fail "a click did not open Update Prices"
wait_for 5 cursor_at 27,5 || fail "the grid's cursor is not on the first share's Tuesday"
# A click on the second share's Monday moves the cursor there; one in the
# gap between cells does nothing; the wheel moves down a share.
click 17 7
wait_for 5 cursor_at 19,6 || fail "a click on a price cell did not move the cursor there"
click 22 7
wheel_down 40 12
wait_for 5 cursor_at 19,7 || fail "the wheel did not move the cursor down a share"

# Back on the main menu: "Analyze", the first share by a click, the dates as
# they are offered, and the chart shows as symbols with the last day read out.
tmux_ send-keys -t mouse Escape
wait_for 10 menu_shown || fail "Esc did not leave the grid"
click 8 3
wait_for 10 eval '[[ $(screen) == *"ALDERTON.SH3"* ]]' || fail "a click did not open Analyze"
click 5 4
wait_for 10 eval '[[ $(screen) == *"Specify required dates"* ]]' || fail "a click did not choose the share"
tmux_ send-keys -t mouse Enter
sleep 0.3
tmux_ send-keys -t mouse Enter
read_out() { [[ $(row 2) == *"$1"* ]]; }
wait_for 20 read_out "Tue 22/12/26" || fail "the chart did not read out its last day"
# A click on the chart's 30th column (pixel 236 of 640): the cursor goes to
# Thursday 26/03/26; one on the heading, above the graphs, does nothing.
click 30 12
wait_for 10 read_out "Thu 26/03/26" || fail "a click on the chart did not move the cursor to its day"
click 30 1
sleep 1
read_out "Thu 26/03/26" || fail "a click above the graphs moved the cursor"

# Out of the chart and the list, and Exit by a click on the bar.
tmux_ send-keys -t mouse Escape
sleep 0.5
tmux_ send-keys -t mouse Escape
wait_for 10 menu_shown || fail "Esc Esc did not go back to the main menu"
click 74 3
ended_restored 0 "Exit"

# SIGTERM at the main menu.
run "$today"
wait_for 30 menu_shown || fail "the main menu did not appear for SIGTERM"
kill -TERM "$(cat "$work/pid")"
ended_restored 143 "SIGTERM"

# The too-small notice, left with q.
run "$today"
wait_for 30 menu_shown || fail "the main menu did not appear for the notice"
tmux_ resize-window -t mouse -x 60 -y 20
wait_for 10 eval '[[ $(screen) != *"Analyze     Update Prices"* ]]' || fail "no too-small notice"
tmux_ send-keys -t mouse q
ended_restored 130 "the too-small notice"

# A fatal error: a date before 1992, its window answered with Esc.
run --today=1990-01-01
wait_for 30 eval '[[ $(screen) == *"Fatal Error"* ]]' || fail "no fatal error window"
tmux_ send-keys -t mouse Escape
ended_restored 1 "a fatal error"

echo "PASS: clicks on the main menu, a price cell, a list entry and a chart, the wheel in the grid," \
  "and mouse reporting off after Exit, SIGTERM, the too-small notice and a fatal error"
