# What the runs in tmux share; sourced with the run's name ($1, also the
# name of its tmux server and session) and its time budget in seconds ($2).
# Everything lives in one work folder, the private tmux server's socket too,
# and goes with it at the end. All waits together stay inside the budget,
# well inside CTest's time-out: a run killed by CTest could not clean up
# after itself.
tmux_name=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/stockwright-$tmux_name.XXXXXX")
export TMUX_TMPDIR=$work
tmux_() { tmux -L "$tmux_name" -f /dev/null "$@"; }
cleanup() {
  tmux_ kill-server >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
deadline=$(($(date +%s) + $2))

screen() { tmux_ capture-pane -p -t "$tmux_name" 2>/dev/null; }
fail() {
  echo "FAIL: $*" >&2
  echo "---- the pane showed:" >&2
  screen >&2
  echo "----" >&2
  exit 1
}
