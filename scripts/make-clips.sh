#!/usr/bin/env bash
# Re-makes the guide clips in assets/clips/ from the module scene a user sees: each clip is a short
# finger session of quill-desktop's default page (the module on the fake host) rendered headless
# at 1080 x 2340, one screenshot per frame at 12 fps, the part of the screen the guide teaches cut
# out (the full width, two thirds of it high) and scaled to JPEG frames of 540 x 360 with a soft
# mark where the finger is, packed in the archive's frame-sequence format ("QFRAMES fps count",
# then per frame its byte length and the JPEG). The "_Dark" twin of a clip is the same session in
# the dark theme.
#
#   scripts/make-clips.sh [path/to/quill-desktop] [CLIP...]
#
# Needs the quill_make_clip tool of the same build and sqlite3 (the sessions start with every
# once-per-user guide marked as shown, so no guide page covers the screen being recorded). The
# committed clips are assets: the build only packs them.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
desktop=$root/build/release/app/desktop/quill-desktop
if [[ $# -gt 0 && -x $1 && ! -d $1 ]]; then
  desktop=$1
  shift
fi
[[ -x $desktop ]] || desktop=$root/build/test/app/desktop/quill-desktop
[[ -x $desktop ]] || { echo "no quill-desktop (build it first, or pass its path)" >&2; exit 1; }
maker=$(dirname "$(dirname "$(dirname "$desktop")")")/src/engine/assets/quill_make_clip
[[ -x $maker ]] || { echo "no quill_make_clip next to quill-desktop (cmake --build <dir> --target quill_make_clip)" >&2; exit 1; }
command -v sqlite3 > /dev/null || { echo "no sqlite3 (the sessions' user settings are written with it)" >&2; exit 1; }
only=("$@")

out=$root/assets/clips
work=$(mktemp -d)
[[ -n ${KEEP_WORK:-} ]] && echo "sessions in $work" || trap 'rm -rf "$work"' EXIT
fps=12
quality=55
jobs_max=${CLIP_JOBS:-4}
step=$(awk "BEGIN { printf \"%.4f\", 1 / $fps }")
# Points below are on a 540 x 1170 screen from the bottom-left corner, as in the journeys; the
# session runs at `scale` times that.
scale=${CLIP_SCALE:-2}
width=540
height=1170

# The user's settings with every once-per-user guide and hint already shown.
seed_settings() {
  local folder=$1 sql="create table if not exists kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
  mkdir -p "$folder"
  for key in userCacheKeyShownUserGuide11 cacheKeyShownRobotRoomGuide cacheKeyShownAddRoomGuide \
    cacheKeyShownFirstSelectRoomGuide cacheKeyShownNoRoomAreaGuide cacheKeyShownSelectWallGuide \
    cacheKeyShownSelectFurnitureGuide cacheKeyShownSelectFurnitureBubbleGuide cacheKeyShownSelectDeviceGuide \
    cacheKeyShownDeviceGuideBubble cacheKeyShownVrexDeviceGuideToast; do
    sql+="insert or replace into kv values('user123_$key', 1);"
  done
  sqlite3 "$folder/quill_settings.sqlite" "$sql"
}

# ---- The session being written: its script lines, frame count and finger marks.
lines=()
frame=0
marks=()
fx=0
fy=0
down=0
clip=""

px() { awk "BEGIN { printf \"%d\", ($1) * $scale }"; }
# A mark where the finger is now, on the frame about to be shot.
mark_here() { marks+=(--mark "$(px "$fx"),$(px "$height - $fy"),$frame,$frame"); }
shoot() {
  lines+=("wait $step" "$(printf 'shot %s-%03d' "$clip" "$frame")")
  ((down)) && mark_here
  frame=$((frame + 1))
}

# Steps before the recording starts or between frames, unrecorded: script lines whose points are
# given on the 540 x 1170 screen ("pinch X Y FACTOR", "drag X1 Y1 X2 Y2 SECONDS", "longdrag NAME X Y";
# other lines as they are).
setup() {
  local line words
  for line in "$@"; do
    read -r -a words <<< "$line"
    case ${words[0]} in
      pinch) line="pinch $(px "${words[1]}") $(px "${words[2]}") ${words[3]}" ;;
      drag) line="drag $(px "${words[1]}") $(px "${words[2]}") $(px "${words[3]}") $(px "${words[4]}") ${words[5]}" ;;
      longdrag) line="longdrag ${words[1]} $(px "${words[2]}") $(px "${words[3]}")" ;;
    esac
    lines+=("$line")
  done
}
# N frames of the screen as it is.
still() {
  local i
  for ((i = 0; i < $1; i++)); do shoot; done
}
# A finger's tap at X Y, its mark kept for a few frames.
tapat() {
  fx=$1 fy=$2
  lines+=("tap $(px "$1") $(px "$2")")
  down=1
  shoot
  shoot
  shoot
  down=0
}
# A tap on the control NAME where a finger reaches it (X Y: where it is, for the mark).
tapname() {
  fx=$2 fy=$3
  lines+=("tapui $1")
  down=1
  shoot
  shoot
  shoot
  down=0
}
# A finger put down at X Y and kept still for N frames (a long press when N is 6 or more).
press() {
  fx=$1 fy=$2 down=1
  lines+=("down $(px "$1") $(px "$2")")
  still "$3"
}
# The finger moved to X Y over N frames, one screenshot each.
glide() {
  local x0=$fx y0=$fy i
  for ((i = 1; i <= $3; i++)); do
    fx=$(awk "BEGIN { t = $i / $3; t = t * t * (3 - 2 * t); printf \"%.1f\", $x0 + ($1 - $x0) * t }")
    fy=$(awk "BEGIN { t = $i / $3; t = t * t * (3 - 2 * t); printf \"%.1f\", $y0 + ($2 - $y0) * t }")
    lines+=("move $(px "$fx") $(px "$fy") $step" "$(printf 'shot %s-%03d' "$clip" "$frame")")
    mark_here
    frame=$((frame + 1))
  done
}
lift() {
  lines+=("up")
  down=0
}

# Starts a clip: NAME, the home it runs on (sample: the fake host's sample home; new: a new user's
# empty first floor drawn by hand) and the top of the cut (a 360-high band of the 540 x 1170 screen).
begin() {
  clip=$1 home=$2 top=$3
  lines=() frame=0 marks=() down=0
}

# Records one session (the clip begun, in THEME) and packs it; its lines and marks come along as
# the arguments after the theme.
record() {
  local clip=$1 home=$2 top=$3 frames=$4 theme=$5
  shift 5
  local name=$clip
  [[ $theme == dark ]] && name=${clip}_Dark
  local session=$work/$name
  rm -rf "$session"
  mkdir -p "$session/shots"
  local args=(--headless --size "$((width * scale))x$((height * scale))" --shots "$session/shots"
    --script "$session/script.txt")
  local cut=(--crop "0,$(px "$top"),$(px "$width"),$(px 360)" --size 540x360)
  local script_lines=() mark_args=()
  while [[ $# -gt 0 && $1 != --marks ]]; do script_lines+=("$1"); shift; done
  [[ $# -gt 0 ]] && shift
  mark_args=("$@")
  {
    echo "wait 1"
    [[ $theme == dark ]] && printf '%s\n' "theme dark" "wait 0.3"
    if [[ $home == new ]]; then printf '%s\n' "tapui customFloorButton" "wait 1"; else printf '%s\n' "tapui editBtn" "wait 0.6"; fi
    printf '%s\n' "${script_lines[@]}"
    echo "expect clean"
  } > "$session/script.txt"
  if [[ $home == new ]]; then
    seed_settings "$session/data"
    args+=(--data "$session/data")
  else
    seed_settings "$session/xdg/quill"
  fi
  XDG_DATA_HOME=$session/xdg ASAN_OPTIONS=detect_leaks=0 LP_NUM_THREADS=2 "$desktop" "${args[@]}" > "$session/log" 2>&1 || true
  if ! grep -q "expected clean" "$session/log"; then
    echo "$name: the session failed (see $session/log):" >&2
    grep -E "stops|failed|skipped" "$session/log" | tail -3 >&2
    return 1
  fi
  local shots=("$session"/shots/"$clip"-*.png)
  [[ ${#shots[@]} -eq $frames ]] || { echo "$name: ${#shots[@]} of $frames frames (see $session/log)" >&2; return 1; }
  "$maker" --out "$out/$name.bytes" --fps "$fps" --quality "$quality" "${cut[@]}" "${mark_args[@]}" "${shots[@]}"
  echo "$name: $frames frames, $(stat -c %s "$out/$name.bytes") B"
}

# Records the clip begun, light and dark, each session in the background (at most `jobs_max`).
finish() {
  if [[ ${#only[@]} -gt 0 && ! " ${only[*]} " == *" $clip "* ]]; then return; fi
  local theme
  for theme in light dark; do
    while (($(jobs -rp | wc -l) >= jobs_max)); do wait -n || failed=1; done
    record "$clip" "$home" "$top" "$frame" "$theme" "${lines[@]}" --marks "${marks[@]}" &
  done
}
failed=0

# ---- The clips. Screen places on the sample home's plan (540 x 1170, from the bottom-left):
# Room6 below the others (its middle 228 375, its right wall at x 375), Room0 left (166 543),
# Room1 in the middle (312 606), Room5 right (417 543); the pick menu's column at x 80.

# Adding rooms: on an empty floor, zoomed out, two rooms dragged out of the pick menu side by side
# (the list closes up over a placed room: the next one comes to the top).
begin guide_add_room new 300
setup "pinch 270 585 0.55" "wait 0.4"
still 3
press 80 828 7
glide 240 640 9
still 2
lift
still 6
press 80 828 7
glide 432 640 9
still 2
lift
still 8
finish

# Furnishing: the furniture tab, a sofa and a table dragged out of the pick menu into rooms.
begin guide_add_things_to_room sample 330
setup "tapui editDecorationToggle" "wait 0.5"
still 3
press 80 510 7
glide 300 600 9
still 2
lift
still 6
press 80 600 7
glide 200 560 9
still 2
lift
still 8
finish

# A room's size: Room6 tapped, its right wall's handle dragged out and back in a little.
begin guide_change_room_size sample 600
still 3
tapat 228 375
still 4
press 375 375 3
glide 450 375 10
still 2
lift
still 10
finish

begin guide_drag_to_change_room_size sample 600
still 3
tapat 228 375
still 4
press 228 333 3
glide 228 260 10
still 2
lift
still 6
press 375 375 3
glide 430 375 8
still 2
lift
still 8
finish

# A room's shape: Room6 tapped, Shape on its bar, a preset of the shape submenu.
begin guide_room_shape_preset sample 790
setup "drag 300 300 300 150 0.4" "wait 0.5"
still 3
tapat 228 225
still 5
tapname Menu-RoomOperation.1 280 55
still 8
tapname Menu-RoomChangeShape.1 150 55
still 14
finish

# A wall: Room6 tapped, then its right wall: the wall's bar replaces the room's.
begin guide_click_to_edit_wall sample 790
setup "drag 300 300 300 150 0.4" "wait 0.5"
still 3
tapat 228 225
still 8
tapat 375 225
still 14
finish

# The same zoomed in: the plan spread by two fingers and moved up a little, Room6 tapped, then its
# right wall.
begin guide_select_wall_and_edit_large_view sample 790
setup "drag 300 300 300 150 0.4" "wait 0.5" "pinch 228 225 1.4" "wait 0.4" "drag 480 100 480 200 0.4" "wait 0.5"
still 3
tapat 211 190
still 6
tapat 417 190
still 14
finish

# Split: a wall tapped, Split Wall on its bar, Split on the point it offers; the new corner is
# dragged out and the room takes the new shape.
begin guide_split_room_shape sample 790
setup "drag 300 300 300 150 0.4" "wait 0.5"
still 2
tapat 228 225
still 3
tapat 375 225
still 4
tapname Split_Wall 190 55
still 5
tapname Split 425 238
still 4
press 375 225 3
glide 440 225 9
still 2
lift
still 8
finish

# Unite: with no room being edited, a tap on the wall two rooms share (Room0's right wall, with
# Room5 beyond it) offers to break through it; Unite on the question joins the rooms.
begin guide_unite_room sample 420
still 4
tapat 375 480
still 8
tapname Unite 173 556
still 14
finish

# Devices: a room placed by hand, then the devices tab and a device dragged into it.
begin how_to_add_device new 330
setup "pinch 270 585 0.7" "wait 0.4" "longdrag Room0 270 640" "wait 0.6" "tapui editDeviceToggle" "wait 2"
still 4
press 80 790 8
glide 250 640 10
still 2
lift
still 12
finish

while (($(jobs -rp | wc -l) > 0)); do wait -n || failed=1; done
exit "$failed"
