#!/usr/bin/env bash
# quill-desktop refuses an option, a script or a data folder it cannot use: a clear message first
# on stderr, exit status 2, and nothing written anywhere (not the given folders, not the default
# data folder). A script step that the page does not know stops the run with status 2 and the
# step's line; a tap on a control that another control covers stops it with status 1, naming the
# cover.
#   bad_options.sh QUILL_DESKTOP
set -uo pipefail
APP=$1
TOP=$(mktemp -d "${TMPDIR:-/tmp}/quill-bad-options-XXXXXX")
trap 'chmod -R u+rwx "$TOP" 2>/dev/null; rm -rf "$TOP"' EXIT
WORK=$TOP/watched  # every file the runs could write lands here; the outputs go beside it
mkdir -p "$WORK"
export XDG_DATA_HOME="$WORK/default-data" HOME="$WORK/home"
export ASAN_OPTIONS=detect_leaks=0
mkdir -p "$WORK/a-folder" "$WORK/home"
printf 'keep me' > "$WORK/a-file"
printf 'shot x\n' > "$WORK/script.txt"
failures=0

# expect NAME MESSAGE ARGS...: status 2, MESSAGE on stderr, no new file anywhere under $WORK.
expect() {
  local name=$1 message=$2
  shift 2
  local before after
  before=$(cd "$WORK" && find . | sort)
  "$APP" --headless --no-host "$@" > "$TOP/out" 2> "$TOP/err"
  local status=$?
  after=$(cd "$WORK" && find . | sort)
  if [ $status -ne 2 ]; then
    echo "FAIL $name: exit status $status, not 2"; failures=$((failures + 1))
  elif ! head -n 1 "$TOP/err" | grep -qF -- "$message"; then
    echo "FAIL $name: stderr does not start with \"$message\":"; cat "$TOP/err"; failures=$((failures + 1))
  elif [ "$before" != "$after" ]; then
    echo "FAIL $name: files appeared:"; diff <(echo "$before") <(echo "$after"); failures=$((failures + 1))
  else
    echo "ok $name: $(head -n 1 "$TOP/err")"
  fi
  mv "$TOP/err" "$TOP/last-err"
  rm -f "$TOP/out"
}

expect "script is a folder" "the script $WORK/a-folder is a folder" \
  --script "$WORK/a-folder" --data "$WORK/data" --shots "$WORK/shots"
expect "script is missing" "cannot read the script $WORK/missing.txt: No such file or directory" \
  --script "$WORK/missing.txt" --data "$WORK/data" --shots "$WORK/shots"
if [ "$(id -u)" -ne 0 ]; then  # root reads any file
  printf 'shot x\n' > "$WORK/locked.txt"; chmod 000 "$WORK/locked.txt"
  expect "script is unreadable" "cannot read the script $WORK/locked.txt: Permission denied" \
    --script "$WORK/locked.txt" --data "$WORK/data" --shots "$WORK/shots"
fi
expect "data is a file" "the data folder $WORK/a-file is not a folder" \
  --script "$WORK/script.txt" --data "$WORK/a-file"
expect "data cannot be made" "cannot make the data folder $WORK/a-file/sub: Not a directory" \
  --script "$WORK/script.txt" --data "$WORK/a-file/sub"
expect "data is empty" "--data needs a folder" --script "$WORK/script.txt" --data ""
expect "script is empty" "--script needs a file" --script "" --data "$WORK/data"

expect "unknown option" "quill-desktop: unknown option --bogus" --bogus --data "$WORK/data"
expect "bad size" "--size takes WIDTHxHEIGHT" --size 0x10 --data "$WORK/data"
printf 'wait 0.1\n# a comment\ntap 1\nshot fine\nwait soon\n' > "$WORK/bad-lines.txt"
expect "script lines that do not parse" "$WORK/bad-lines.txt:3: cannot read \"tap 1\"" \
  --script "$WORK/bad-lines.txt" --data "$WORK/data" --shots "$WORK/shots"
if ! grep -qF "$WORK/bad-lines.txt:5: cannot read \"wait soon\"" "$TOP/last-err"; then
  echo "FAIL script lines: the second bad line is not named"; failures=$((failures + 1))
fi

# run NAME STATUS MESSAGE ARGS...: a run that starts (and may write in its own folders under $TOP)
# ends with STATUS and MESSAGE on stderr.
run() {
  local name=$1 status=$2 message=$3
  shift 3
  rm -rf "$TOP/run"
  mkdir -p "$TOP/run"
  "$APP" --headless --no-host --data "$TOP/run/data" --shots "$TOP/run/shots" "$@" > "$TOP/out" 2> "$TOP/err"
  local got=$?
  if [ $got -ne "$status" ]; then
    echo "FAIL $name: exit status $got, not $status"; cat "$TOP/err"; failures=$((failures + 1))
  elif ! grep -qF -- "$message" "$TOP/err"; then
    echo "FAIL $name: stderr lacks \"$message\":"; cat "$TOP/err"; failures=$((failures + 1))
  else
    echo "ok $name: $(grep -F -- "$message" "$TOP/err" | head -n 1)"
  fi
}
printf 'wait 0.1\nfrobnicate now\nshot never\n' > "$TOP/unknown.txt"
run "unknown step" 2 "$TOP/unknown.txt:2: unknown step \"frobnicate now\"; the run stops" --script "$TOP/unknown.txt"
if [ -e "$TOP/run/shots/never.png" ]; then echo "FAIL unknown step: the run went on"; failures=$((failures + 1)); fi
# The gallery's alert dims the screen above its controls: a finger on the Normal trigger hits the dim.
printf 'wait 0.2\ntapui Normal\nalert\nwait 0.2\ntapui Normal\nshot never\n' > "$TOP/covered.txt"
run "covered control" 1 "$TOP/covered.txt:5: tapui Normal: covered by " --gallery --script "$TOP/covered.txt"
if [ -e "$TOP/run/shots/never.png" ]; then echo "FAIL covered control: the run went on"; failures=$((failures + 1)); fi

if [ "$(cat "$WORK/a-file")" != "keep me" ]; then echo "FAIL: the file given as --data changed"; failures=$((failures + 1)); fi
[ $failures -eq 0 ] && echo "all bad options and steps refused"
exit $failures
