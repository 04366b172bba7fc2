#!/usr/bin/env bash
# Runs a command on a virtual X screen of its own, so tests never touch a real desktop.
# Usage: with-xvfb.sh [--size WIDTHxHEIGHT] -- command [args...]
# The command sees DISPLAY set to the new screen and CAMP_SCREEN_SIZE to its size.
set -euo pipefail
size=1920x1080
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: with-xvfb.sh [--size WxH] -- command" >&2; exit 2; }

fifo_dir=$(mktemp -d)
trap 'rm -rf "$fifo_dir"' EXIT
exec 3>"$fifo_dir/display"
# -displayfd picks a free display number and writes it once the server is ready.
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset +extension GLX >"$fifo_dir/xvfb.log" 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null; rm -rf "$fifo_dir"' EXIT
for _ in $(seq 1 200); do
  if [ -s "$fifo_dir/display" ]; then break; fi
  if ! kill -0 $xvfb_pid 2>/dev/null; then cat "$fifo_dir/xvfb.log" >&2; exit 1; fi
  sleep 0.05
done
exec 3>&-
num=$(head -n1 "$fifo_dir/display" | tr -d '[:space:]')
[ -n "$num" ] || { echo "Xvfb did not start" >&2; cat "$fifo_dir/xvfb.log" >&2; exit 1; }
export DISPLAY=":$num"
export CAMP_SCREEN_SIZE="$size"
set +e
"$@"
rc=$?
exit $rc
