#!/usr/bin/env bash
# Runs the program ($1) in a private tmux server as a user's terminal would:
# waits for the main menu (answering the Info screens' key prompts on the
# way), checks the screen, moves the highlight, chooses Exit, and checks the
# exit code and that the terminal was given back; then runs it once more in
# the same folder and checks that the title screen showed in graphics, its
# texts readable as text over the symbols, and left nothing behind.
set -u

binary=${1:?usage: terminal_smoke.sh PATH-TO-STOCKWRIGHT}
if [[ ! -x $binary ]]; then
  echo "FAIL: $binary is not an executable" >&2
  exit 1
fi
binary=$(realpath "$binary")  # the program starts in a folder of its own
command -v tmux >/dev/null || { echo "FAIL: tmux is not installed" >&2; exit 1; }

. "$(dirname "$0")/private_tmux.sh" smoke 100
# The pane is 100 x 30 and the 80 x 25 text screen stands in its middle: its
# row 1 is the pane's row 3, its column 1 the pane's column 11.
top=2 left=10
row() {
  local line
  line=$(screen | sed -n "$(($1 + top))p")
  printf '%s\n' "${line:left}"
}
# Blank outside the text screen: the rows above and below, the columns left of it.
margins_blank() {
  screen | awk -v top=$top -v left=$left '
    NR <= top || NR > top + 25 { if ($0 ~ /[^ ]/) exit 1; next }
    substr($0, 1, left) ~ /[^ ]/ { exit 1 }'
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

# Keeps answering what waits for a key on the way: an error window with Esc,
# the Info screens' prompt with a blank (a blank chooses nothing on the main
# menu). A screen already answered is answered again only when it has stayed
# for a while (an error window stays up after its Esc until it is drawn over).
answered=""
answered_at=0
answer_prompts() {
  local shown now
  shown=$(screen)
  now=$(date +%s)
  [[ $shown == "$answered" ]] && ((now - answered_at < 5)) && return
  if [[ $shown == *" Press ESC "* ]]; then
    echo "note: an error window was answered with Esc:" >&2
    echo "$shown" | sed -n "$((top + 6)),$((top + 21))p" >&2
    tmux_ send-keys -t smoke Escape
  elif [[ $shown == *"Press any Key"* ]]; then
    info_seen=1
    tmux_ send-keys -t smoke Space
  else
    return
  fi
  answered=$shown
  answered_at=$now
}

# The graphics screen as Unicode symbols: rows with block pieces that code
# page 437 does not have, so no text screen shows them.
graphics_shown() {
  (($(screen | LC_ALL=C.UTF-8 grep -c '[▁▂▃▅▆▇▉▊▋▍▎▏▔▕▖▗▘▙▚▛▜▝▞▟]') >= 5))
}

# The title's texts, small and large, stand as characters over the symbols,
# each on a row of its own.
title_texts=('Stockwright' 'TM' 'Version 2.01s' 'Technical Analysis Program'
  'Stockwright - technical analysis for private investors')
title_texts_readable() {
  local shown text
  shown=$(screen)
  for text in "${title_texts[@]}"; do
    grep -q -E "(^| )$text( |\$)" <<<"$shown" || return 1
  done
}

# Waits up to $1 seconds for the condition $2, answering prompts and noting
# the title screen (and whether its texts could be read) meanwhile.
title_seen=0
title_read=0
info_seen=0
wait_for() {
  local limit=$(($(date +%s) + $1))
  ((limit > deadline)) && limit=$deadline
  while (($(date +%s) < limit)); do
    "$2" && return 0
    program_ended && return 1
    if graphics_shown; then
      title_seen=1
      title_texts_readable && title_read=1
    fi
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
margins_blank || fail "the main menu is not centred with blank margins"
for r in $(seq 4 25); do
  [[ -z $(row "$r" | tr -d ' ') ]] || fail "row $r of the main menu is not blank"
done

# Right three times: the highlight (white on red) moves from Analyze to Info.
tmux_ send-keys -t smoke Right Right Right
highlight_on_info() {
  local bar_colours pattern=$'\e\\[([0-9]+;)*41(;[0-9]+)*m(\e\\[[0-9;]*m)*Info'
  bar_colours=$(tmux_ capture-pane -p -e -t smoke | sed -n "$((top + 3))p")
  [[ $bar_colours =~ $pattern ]]
}
wait_for 10 highlight_on_info || fail "the highlight did not move to Info"

# Exit (the closing Info screens on the way) and the terminal given back.
exit_and_check() {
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
}
exit_and_check
((info_seen)) || fail "no Info screen asked for a key"

# Again in the same folder, now set up: no window interrupts the title,
# which shows in graphics until the main menu replaces it.
rm -f "$work/rc"
title_seen=0
answered=""
tmux_ respawn-pane -k -t smoke -c "$work/start" "$work/run.sh" || fail "tmux would not run it again"
wait_for 60 menu_shown || fail "the main menu did not appear the second time"
((title_seen)) || fail "the title screen was not shown in graphics"
((title_read)) || fail "the title's texts did not stand as text over the symbols"
for r in $(seq 4 25); do
  [[ -z $(row "$r" | tr -d ' ') ]] || fail "row $r of the main menu is not blank after the title"
done
exit_and_check
echo "PASS: Info screens and title shown (its texts as text), main menu shown, highlight moved," \
  "Exit ended the program with 0, terminal restored"
