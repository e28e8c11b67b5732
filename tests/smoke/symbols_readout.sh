#!/usr/bin/env bash
# Runs the program ($1) on a demo folder made by make_demo ($2) in a private
# tmux server, whose pane shows graphics as symbols, and reads the captured
# rows as a user reads them: the chart's statistics box (each value on its
# label's row, the cursor's date on its own row above), the heading's notices
# after F9 and F10 and the heading put back, and the colour lists of Graph
# Screen Colour Selection; at 80 x 25, 100 x 30 and 200 x 60, and after the
# window is resized from one size to another while the screen is shown.
# Without tmux the test is skipped (exit code 77).
set -u
export LC_ALL=C.UTF-8  # the pane's rows are counted in characters

binary=${1:?usage: symbols_readout.sh PATH-TO-STOCKWRIGHT PATH-TO-MAKE_DEMO}
make_demo=${2:?usage: symbols_readout.sh PATH-TO-STOCKWRIGHT PATH-TO-MAKE_DEMO}
command -v tmux >/dev/null || { echo "SKIP: tmux is not installed"; exit 77; }
binary=$(realpath "$binary")
make_demo=$(realpath "$make_demo")

. "$(dirname "$0")/private_tmux.sh" readout 150
# Waits until the condition ($@) holds, polling the pane.
wait_until() {
  while ! "$@"; do
    (($(date +%s) < deadline)) || return 1
    sleep 0.3
  done
}
shows() { screen | grep -q -E -- "$1"; }
# The number of the first row below row $1 that matches $2; fails when none
# does.
row_after() {
  local n
  n=$(screen | sed -n "$(($1 + 1)),\$p" | grep -n -E -- "$2" | head -1 | cut -d: -f1)
  [[ -n $n ]] && echo $(($1 + n))
}
row() { screen | sed -n "${1}p"; }
resize() { tmux_ resize-window -t readout -x "$1" -y "$2"; }
# Whether the picture was drawn for a pane of $2 x $3: the heading's share
# name ($1, drawn with two blanks after it flush with the screen's right
# edge) ends two columns before the picture's last, the picture taking the
# cells nearest 4:3, at least 80 columns, centred.
drawn_for() {
  local text=$1 columns=$2 rows=$3 picture line
  picture=$((rows * 8 / 3))
  ((picture < 80)) && picture=80
  ((picture > columns)) && picture=$columns
  line=$(screen | grep -F -- "$text" | head -1)
  [[ -n $line ]] || return 1
  line=${line%%"$text"*}
  ((${#line} + ${#text} + 2 == (columns - picture) / 2 + picture))
}

# A demo installation of a fixed day, so that its prices and values are known.
today=2027-08-02
mkdir "$work/demo"
(cd "$work/demo" && "$make_demo" --today=$today >/dev/null) || fail "make_demo failed"
tmux_ start-server \; \
  set-option -g default-terminal screen-256color \; \
  set-option -g remain-on-exit on \; \
  new-session -d -s readout -x 80 -y 25 -c "$work/demo" "$binary --quick --today=$today" ||
  fail "tmux would not start"

wait_until shows 'Analyze +Update Prices' || fail "the main menu did not appear"
tmux_ send-keys -t readout Enter
wait_until shows 'Plot share ALDERTON' || fail "the Analyse list did not appear"
tmux_ send-keys -t readout Enter
wait_until shows 'Finish date' || fail "the date range did not appear"
tmux_ send-keys -t readout Enter Enter

# The statistics box of the cursor's day: the date alone on its row, then
# each label with its value on one row, in the order the box lists them.
date_re='(Mon|Tue|Wed|Thu|Fri) [0-9]{2}/[0-9]{2}/[0-9]{2}'
box_reads() {
  local date=$1 close=$2 at label
  shift 2
  at=$(row_after 0 "Close *: +$close( |\$)") || return 1
  ((at > 1)) || return 1
  # The date a row or two above (as far as the rows are from the pixels).
  [[ $(row $((at - 1))) == *"$date"* || ($(row $((at - 2))) == *"$date"* && at > 2) ]] ||
    return 1
  [[ ! $(row "$at") =~ $date_re ]] || return 1
  # Each further label on a row of its own below, with its value.
  for label in "$@"; do
    at=$(row_after "$at" "$label *: +[0-9]+\.[0-9]( |\$)") || return 1
  done
}
labels=(Ma5 Ma20 Ma50 Mom3 '% 22/06/26' Rel20)
heading_re='Mon 22/06/26 to Mon 02/08/27'
check_chart() {  # $1 the size's name
  wait_until box_reads 'Mon 02/08/27' 453.4 "${labels[@]}" ||
    fail "$1: the statistics box does not read as drawn"
  shows "$heading_re" || fail "$1: the heading does not read"
}
check_chart "80 x 25"

# A cursor step: a new date and value, the same rows.
tmux_ send-keys -t readout Left
wait_until box_reads 'Fri 30/07/27' 451.5 "${labels[@]}" ||
  fail "80 x 25: the read-out after a cursor step does not read"
# F9 and F10 say what they did on the heading's row; a step puts it back.
tmux_ send-keys -t readout F9
wait_until shows "Picture saved as .*ALDERTON-2027-07-30.png" || fail "F9's notice does not read"
[[ -s $work/demo/ALDERTON-2027-07-30.png ]] || fail "F9 wrote no picture"
tmux_ send-keys -t readout F10
wait_until shows 'No printer chosen: choose one in Customise, Printer Options' ||
  fail "F10's notice does not read"
tmux_ send-keys -t readout Right
wait_until box_reads 'Mon 02/08/27' 453.4 "${labels[@]}" || fail "the read-out after F10 does not read"
wait_until shows "^ *[0-9]* +$heading_re" || fail "the heading was not put back whole"
shows 'printer|Printer' && fail "letters of the notice are left on the heading"

for size in "100 30" "200 60" "80 25"; do
  resize $size
  wait_until drawn_for ALDERTON.SH3 $size || fail "the chart was not drawn again at ${size/ / x }"
  check_chart "resized to ${size/ / x }"
done

# Graph Screen Colour Selection: every element and then every colour name
# on a row of its own, in order, also after a resize.
tmux_ send-keys -t readout Escape
wait_until shows 'Plot share' || fail "the chart did not end"
tmux_ send-keys -t readout Escape
wait_until shows 'Analyze +Update Prices' || fail "the main menu did not come back"
tmux_ send-keys -t readout c
wait_until shows 'Graph Screen Colour Selection' || fail "the customisation menu did not appear"
tmux_ send-keys -t readout Down Down Enter
in_order() {  # the words each on its own row, in order, each row holding one
  local at=0 word
  for word in "$@"; do
    at=$(row_after "$at" "(^|[^A-Za-z])$word( |\$)") || return 1
  done
}
elements=(Background 'Titles & Axes' 'Cursor Line' Adjustments 'Buy Signal' 'Sell Signal'
  'Sample price')
colours=(Black Blue Green Cyan Red Magenta Brown LightGray DarkGray LightBlue LightGreen
  LightCyan LightRed LightMagenta Yellow White)
wait_until in_order "${elements[@]}" || fail "80 x 25: the element list does not read"
tmux_ send-keys -t readout Enter
colour_list_reads() { in_order 'Background' "${colours[@]}" && shows 'ESC to restore'; }
wait_until colour_list_reads || fail "80 x 25: the colour list does not read"
for size in "200 60" "100 30" "80 25"; do
  resize $size
  wait_until drawn_for 'Share Name' $size || fail "the colours were not drawn again at ${size/ / x }"
  wait_until colour_list_reads || fail "${size/ / x }: the colour list does not read"
done

echo "PASS: the statistics box, the cursor's date, F9 and F10's notices and the colour lists" \
  "read as drawn at 80 x 25, 100 x 30 and 200 x 60 and after resizes"
