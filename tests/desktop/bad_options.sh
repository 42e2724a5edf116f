#!/usr/bin/env bash
# quill-desktop refuses a script or a data folder it cannot use: a clear message on stderr, exit
# status 2, and nothing written anywhere (not the given folders, not the default data folder).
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
  elif ! grep -qF -- "$message" "$TOP/err"; then
    echo "FAIL $name: stderr lacks \"$message\":"; cat "$TOP/err"; failures=$((failures + 1))
  elif [ "$before" != "$after" ]; then
    echo "FAIL $name: files appeared:"; diff <(echo "$before") <(echo "$after"); failures=$((failures + 1))
  else
    echo "ok $name: $(head -n 1 "$TOP/err")"
  fi
  rm -f "$TOP/out" "$TOP/err"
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

if [ "$(cat "$WORK/a-file")" != "keep me" ]; then echo "FAIL: the file given as --data changed"; failures=$((failures + 1)); fi
[ $failures -eq 0 ] && echo "all bad options refused"
exit $failures
