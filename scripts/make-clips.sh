#!/usr/bin/env bash
# Re-makes the guide clips in assets/clips/ from the module scene a user sees: each clip is a short
# finger session of quill-desktop's default page (the module on the fake host) rendered headless
# at 1080 x 2340, one screenshot per frame at 12 fps, the part of the screen the guide teaches cut
# out (a 3:2 box chosen per clip) and scaled to JPEG frames of 540 x 360 with a soft mark where the
# finger is, packed in the archive's frame-sequence format ("QFRAMES fps count", then per frame its
# byte length and the JPEG). The "_Dark" twin of a clip is the same session in the dark theme.
#
#   scripts/make-clips.sh [path/to/quill-desktop] [CLIP...]
#
# Needs the quill_make_clip tool of the same build and sqlite3 (the sessions start with every
# once-per-user guide marked as shown, so no guide page covers the screen being recorded). The
# committed clips are assets: the build only packs them. KEEP_WORK=1 keeps the sessions (script,
# log, screenshots and their .plan maps) for a look.
#
# The plan is framed in the screen area the chrome leaves free, so its rooms are not at fixed
# screen points: taps and drags on rooms and walls are plan points ("tap plan X Z"), which the
# session places where the plan draws them when the step plays, and a finger's mark at such a point
# is put where the session's log says the step went. Where a screen point of a plan place is
# needed before the run (a tile of the pick menu dragged onto the plan), `probe` plays the clip's
# steps so far once and reads the plan map its last screenshot writes. The cuts' edges fall in the
# gaps between the pick menu's tiles (measured on the first frames: tiles 168 pixels high every
# 184), so no control is cut in half.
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
fplan=""    # where the finger is, as "X Z" metres on the plan, when it is at a plan point
fpoint=-1   # that point's place in the session's list of located points (see below)
down=0
clip=""
# The session's log prints the screen point of every step that finds its place when it plays (a
# plan point, "plan point X Z at SX SY"; a named control, "tapui NAME at SX SY"), in the order the
# steps play. `located` counts them as the lines are written, so a finger mark at a plan point or
# on a control names its place in that list ("@K") and gets the screen point the session found.
located=0
# The plan map of the session's first frame (from its probe, see `probe`): screen points of plan
# places for glides that start off the plan (a tile of the pick menu dragged onto the plan).
map=()

px() { awk "BEGIN { printf \"%d\", ($1) * $scale }"; }
# A script line, its located points counted: plan points in it first, then a named control.
emit() {
  local line=$1 words word
  read -r -a words <<< "$line"
  for word in "${words[@]}"; do [[ $word == plan ]] && located=$((located + 1)); done
  case ${words[0]} in
    tap | hold) [[ ${words[1]} == plan ]] && located=$((located + 1)) ;;  # the point is printed as both ends
    tapui) located=$((located + 1)) ;;
    longdrag) [[ ${words[1]} =~ ^[A-Za-z] && ${words[1]} != plan ]] && located=$((located + 1)) ;;
  esac
  lines+=("$line")
}
# A mark where the finger is now, on the frame about to be shot.
mark_here() {
  if ((fpoint >= 0)); then
    marks+=(--mark "@$fpoint,$frame,$frame")
  else
    marks+=(--mark "$(px "$fx"),$(px "$height - $fy"),$frame,$frame")
  fi
}
shoot() {
  lines+=("wait $step" "$(printf 'shot %s-%03d' "$clip" "$frame")")
  ((down)) && mark_here
  frame=$((frame + 1))
}
# Where the plan point X Z draws on the 540 x 1170 screen (from the bottom-left) in the probe's
# frame: "SX SY".
on_screen() {
  wanted || { echo "0 0"; return 0; }
  ((${#map[@]} == 6)) || { echo "$clip: no plan map (probe the session first)" >&2; exit 1; }
  awk -v x="$1" -v z="$2" -v s="$scale" -v h="$height" -v a="${map[0]}" -v b="${map[1]}" -v c="${map[2]}" \
    -v d="${map[3]}" -v e="${map[4]}" -v f="${map[5]}" \
    'BEGIN { printf "%.1f %.1f", (a * x + b * z + c) / s, h - (d * x + e * z + f) / s }'
}

# Steps before the recording starts or between frames, unrecorded: script lines whose screen
# points are given on the 540 x 1170 screen ("pinch X Y FACTOR", "drag X1 Y1 X2 Y2 SECONDS",
# "longdrag NAME X Y"; plan points and other lines as they are).
setup() {
  local line words
  for line in "$@"; do
    read -r -a words <<< "$line"
    case "${words[0]}:${words[1]:-}" in
      pinch:*) line="pinch $(px "${words[1]}") $(px "${words[2]}") ${words[3]}" ;;
      drag:plan) ;;
      down:plan | move:plan) ;;
      down:*) line="down $(px "${words[1]}") $(px "${words[2]}")" ;;
      move:*) line="move $(px "${words[1]}") $(px "${words[2]}") ${words[3]:-}" ;;
      drag:*) line="drag $(px "${words[1]}") $(px "${words[2]}") $(px "${words[3]}") $(px "${words[4]}") ${words[5]}" ;;
      longdrag:*) [[ ${words[2]} != plan ]] && line="longdrag ${words[1]} $(px "${words[2]}") $(px "${words[3]}") ${words[*]:4}" ;;
    esac
    emit "$line"
  done
}
# N frames of the screen as it is.
still() {
  local i
  for ((i = 0; i < $1; i++)); do shoot; done
}
# The finger's place for the steps below: "X Y" on the screen or "plan X Z"; sets `at` to the
# step's words for it.
place() {
  if [[ $1 == plan ]]; then
    fplan="$2 $3" fpoint=$located
    at="plan $2 $3"
    read -r fx fy <<< "$(on_screen "$2" "$3" 2> /dev/null || echo "0 0")"
  else
    fplan="" fpoint=-1 fx=$1 fy=$2
    at="$(px "$1") $(px "$2")"
  fi
}
# A finger's tap at X Y (or "plan X Z"), its mark kept for a few frames.
tapat() {
  place "$@"
  emit "tap $at"
  down=1
  shoot
  shoot
  shoot
  down=0
}
# A tap on the control NAME where a finger reaches it, the mark where the session found it.
tapname() {
  fplan="" fpoint=$located
  emit "tapui $1"
  down=1
  shoot
  shoot
  shoot
  down=0
  fpoint=-1
}
# A finger put down at X Y (or "plan X Z") and kept still for N frames (a long press when N is 6
# or more).
press() {
  local n=${*: -1}
  place "${@:1:$#-1}"
  down=1
  emit "down $at"
  still "$n"
}
# The finger moved to X Y (or "plan X Z") over N frames, one screenshot each: on the plan from a
# plan point to a plan point, else on the screen (a plan point's place then from the probe's map).
glide() {
  local n=${*: -1} i t x y
  if [[ $1 == plan && -n $fplan ]]; then
    local x0 z0
    read -r x0 z0 <<< "$fplan"
    for ((i = 1; i <= n; i++)); do
      read -r x y <<< "$(awk "BEGIN { t = $i / $n; t = t * t * (3 - 2 * t); printf \"%.3f %.3f\", $x0 + ($2 - $x0) * t, $z0 + ($3 - $z0) * t }")"
      fplan="$x $y" fpoint=$located
      emit "move plan $x $y $step"
      emit "$(printf 'shot %s-%03d' "$clip" "$frame")"
      mark_here
      frame=$((frame + 1))
    done
    return
  fi
  local x0=$fx y0=$fy x1=$1 y1=$2
  [[ $1 == plan ]] && read -r x1 y1 <<< "$(on_screen "$2" "$3")"
  fplan="" fpoint=-1
  for ((i = 1; i <= n; i++)); do
    fx=$(awk "BEGIN { t = $i / $n; t = t * t * (3 - 2 * t); printf \"%.1f\", $x0 + ($x1 - $x0) * t }")
    fy=$(awk "BEGIN { t = $i / $n; t = t * t * (3 - 2 * t); printf \"%.1f\", $y0 + ($y1 - $y0) * t }")
    emit "move $(px "$fx") $(px "$fy") $step"
    emit "$(printf 'shot %s-%03d' "$clip" "$frame")"
    mark_here
    frame=$((frame + 1))
  done
}
# Two fingers spreading the plan about X Y by FACTOR in N strokes, a screenshot after each with the
# marks where the fingers stopped (a stroke's fingers start 200 pixels apart, side by side).
spread_by() {
  local x=$1 y=$2 n=$4 i f d
  f=$(awk "BEGIN { printf \"%.4f\", $3 ^ (1 / $n) }")
  d=$(awk "BEGIN { printf \"%d\", 100 * $f }")
  for ((i = 0; i < n; i++)); do
    emit "pinch $(px "$x") $(px "$y") $f"
    emit "wait $step"
    emit "$(printf 'shot %s-%03d' "$clip" "$frame")"
    marks+=(--mark "$(($(px "$x") - d)),$(px "$height - $y"),$frame,$frame" --mark "$(($(px "$x") + d)),$(px "$height - $y"),$frame,$frame")
    frame=$((frame + 1))
  done
}
lift() {
  emit "up"
  down=0
}

# Starts a clip: NAME, the home it runs on (sample: the fake host's sample home; new: a new user's
# empty first floor drawn by hand) and the cut: its top-left corner X Y and width W on the 540 x
# 1170 screen (from the top-left; the cut is two thirds as high as wide and scales to 540 x 360).
begin() {
  clip=$1 home=$2 cut_x=$3 cut_y=$4 cut_w=$5
  lines=() frame=0 marks=() down=0 located=1 fplan="" fpoint=-1 map=()  # the session's first tap is located
}

# The script of a session: the start on its home and theme, then the lines.
write_script() {
  local home=$1 theme=$2
  shift 2
  echo "wait 1"
  [[ $theme == dark ]] && printf '%s\n' "theme dark" "wait 0.3"
  if [[ $home == new ]]; then printf '%s\n' "tapui customFloorButton" "wait 1"; else printf '%s\n' "tapui editBtn" "wait 0.6"; fi
  printf '%s\n' "$@"
  echo "expect clean"
}
# Runs one session of quill-desktop in the folder SESSION (the home, the theme and the script
# lines after them); false when its run did not end clean.
run_session() {
  local session=$1 home=$2 theme=$3
  shift 3
  rm -rf "$session"
  mkdir -p "$session/shots"
  local args=(--headless --size "$((width * scale))x$((height * scale))" --shots "$session/shots"
    --script "$session/script.txt")
  write_script "$home" "$theme" "$@" > "$session/script.txt"
  if [[ $home == new ]]; then
    seed_settings "$session/data"
    args+=(--data "$session/data")
  else
    seed_settings "$session/xdg/quill"
  fi
  XDG_DATA_HOME=$session/xdg ASAN_OPTIONS=detect_leaks=0 LP_NUM_THREADS=2 "$desktop" "${args[@]}" > "$session/log" 2>&1 || true
  if ! grep -q "expected clean" "$session/log"; then
    echo "$(basename "$session"): the session failed (see $session/log):" >&2
    grep -E "stops|failed|skipped" "$session/log" | tail -3 >&2
    return 1
  fi
}
# Plays the clip's setup so far (light theme) and reads the plan map of its last screen into `map`.
probe() {
  wanted || return 0
  local session=$work/probe-$clip
  run_session "$session" "$home" light "${lines[@]}" "shot probe" || exit 1
  read -r -a map < "$session/shots/probe.plan"
}

# Moves the plan so that its point X Z comes to the screen point SX SY (540 x 1170, from the
# bottom-left): a one-finger drag from an empty place of the plan, E X E Y, by the distance the probe
# measures (a pan keeps a little less than the finger's way: the drag is longer by that share).
look() {
  wanted || return 0
  probe
  local from
  read -r -a from <<< "$(on_screen "$1" "$2")"
  setup "$(awk -v x="${from[0]}" -v y="${from[1]}" -v sx="$3" -v sy="$4" -v ex="$5" -v ey="$6" \
    'BEGIN { k = 1 / 0.92; printf "drag %.1f %.1f %.1f %.1f 0.5", ex, ey, ex + (sx - x) * k, ey + (sy - y) * k }')" "wait 0.6"
}

# Records one session (the clip begun, in THEME) and packs it; its lines and marks come along as
# the arguments after the theme.
record() {
  local clip=$1 home=$2 frames=$3 theme=$4
  shift 4
  local name=$clip
  [[ $theme == dark ]] && name=${clip}_Dark
  local session=$work/$name
  local cut=(--crop "$(px "$cut_x"),$(px "$cut_y"),$(px "$cut_w"),$(px "$cut_w * 2 / 3")" --size 540x360)
  local script_lines=() mark_args=() points=() mark
  while [[ $# -gt 0 && $1 != --marks ]]; do script_lines+=("$1"); shift; done
  [[ $# -gt 0 ]] && shift
  run_session "$session" "$home" "$theme" "${script_lines[@]}" || return 1
  local shots=("$session"/shots/"$clip"-*.png)
  [[ ${#shots[@]} -eq $frames ]] || { echo "$name: ${#shots[@]} of $frames frames (see $session/log)" >&2; return 1; }
  # The located points, in screenshot pixels from the top-left.
  mapfile -t points < <(sed -nE 's/^(plan point [-0-9.]+ [-0-9.]+|tapui [^ ]+|longdrag [^ ]+) at (-?[0-9]+) (-?[0-9]+).*/\2 \3/p' "$session/log" |
    awk -v h="$((height * scale))" '{ print $1 "," h - $2 }')
  for mark in "$@"; do
    if [[ $mark == @* ]]; then
      local k=${mark%%,*} rest=${mark#*,}
      k=${k#@}
      [[ -n ${points[$k]:-} ]] || { echo "$name: no located point $k for a mark (see $session/log)" >&2; return 1; }
      mark="${points[$k]},$rest"
    fi
    mark_args+=("$mark")
  done
  "$maker" --out "$out/$name.bytes" --fps "$fps" --quality "$quality" "${cut[@]}" "${mark_args[@]}" "${shots[@]}"
  echo "$name: $frames frames, $(stat -c %s "$out/$name.bytes") B"
}

# Records the clip begun, light and dark, each session in the background (at most `jobs_max`).
finish() {
  if [[ ${#only[@]} -gt 0 && ! " ${only[*]} " == *" $clip "* ]]; then return; fi
  local theme
  for theme in light dark; do
    while (($(jobs -rp | wc -l) >= jobs_max)); do wait -n || failed=1; done
    record "$clip" "$home" "$frame" "$theme" "${lines[@]}" --marks "${marks[@]}" &
  done
}
# True when the clip begun is to be made in this run.
wanted() { [[ ${#only[@]} -eq 0 || " ${only[*]} " == *" $clip "* ]]; }
failed=0

# ---- The clips. Places on the plan are in metres: the sample home's ground floor has Room0 (an L,
# x 0..7, z 0..6 without Room1), Room1 (x 4..7, z 3..6), Room2 to Room4 above them (z 6..10), Room5
# on the right (x 7..9, z 0..6) and Room6, the balcony, below (x 0..7, z -2..0). Its plan is spread
# 2.5 times (room names readable in the frames) and moved with `look` so the rooms a clip shows sit
# in its cut; the finger's steps on the plan are plan points, their marks where the session drew
# them. Screen points (540 x 1170, from the bottom-left) are the pick menu's tiles, read off the
# first frame of each session: its column at x 80, the tiles 92 apart.
spread="pinch 346 645 2.5"
empty_place="475 220"  # below the balcony on the spread plan, clear of Preview and undo

# Adding rooms: on an empty floor, two rooms dragged out of the pick menu side by side (the list
# closes up over a placed room: the next one comes to the top). The cut holds the pick menu's top
# down to the gap under its second tile.
# Both rooms fit beside the pick menu on a plan drawn half size; two fingers then spread it so
# their names read.
begin guide_add_room new 23 148 513
setup "pinch 346 645 0.5" "wait 0.4"
probe
still 3
press 80 821 7
glide plan -2.4 3.2 9
still 2
lift
still 5
probe  # the plan may have moved to keep the new room in view
press 80 821 7
glide plan 2.6 3.2 9
still 2
lift
still 4
spread_by 346 645 1.6 5
still 8
finish

# Furnishing: the furniture tab, a living room set and a TV cabinet dragged out of the pick menu
# into Room0.
begin guide_add_things_to_room sample 23 181.5 513
setup "tapui editDecorationToggle" "wait 0.5" "$spread" "wait 0.5"
look 2.4 2.6 350 818 $empty_place
probe
still 3
press 80 781 7
glide plan 2 1.5 9
still 2
lift
still 6
press 80 689 7
glide plan 1.2 4.6 9
still 2
lift
still 8
finish

# A room's size: Room5 tapped, its right wall's handle dragged out.
begin guide_change_room_size sample 170 405 360
setup "$spread" "wait 0.5"
look 7.5 3 346 645 $empty_place
still 3
tapat plan 8 3
still 4
press plan 9 3 3
glide plan 10 3 10
still 2
lift
still 10
finish

# Dragging walls: Room6 tapped, its lower wall dragged down, then its right wall out.
begin guide_drag_to_change_room_size sample 170 405 360
setup "$spread" "wait 0.5"
look 5.66 -1.3 346 645 $empty_place
still 3
tapat plan 3.5 -1
still 4
press plan 3.5 -2 3
glide plan 3.5 -2.8 10
still 2
lift
still 6
press plan 7 -1.4 3
glide plan 7.9 -1.4 8
still 2
lift
still 8
finish

# The clips with the bar under the plan show the screen's lower band, Room6 above the bar; the
# pick menu's list is scrolled so the band's top falls between two of its tiles.
band=(0 800 540)
scroll_list=("down 80 470" "move 80 525 0.5" "wait 0.4" "up" "wait 0.5")  # held still before the lift: no fling
bottom_view() {
  setup "$spread" "wait 0.5"
  look 3.5 -1 270 275 $empty_place
  setup "${scroll_list[@]}"
}

# A room's shape: Room6 tapped, Shape on its bar, a preset of the shape submenu.
begin guide_room_shape_preset sample "${band[@]}"
bottom_view
still 3
tapat plan 3.5 -1
still 5
tapname Menu-RoomOperation.1
still 8
tapname Menu-RoomChangeShape.3
still 14
finish

# A wall: Room6 tapped, then its right wall: the wall's bar replaces the room's.
begin guide_click_to_edit_wall sample "${band[@]}"
bottom_view
still 3
tapat plan 3.5 -1
still 8
tapat plan 7 -1
still 14
finish

# The same zoomed in: the plan spread further by two fingers, Room6 tapped, then its right wall.
begin guide_select_wall_and_edit_large_view sample "${band[@]}"
setup "$spread" "wait 0.5"
look 3.5 -1 233.7 351 $empty_place  # Room6's name clear of the pick menu once spread
setup "pinch 346 645 1.3" "wait 0.5" "${scroll_list[@]}"
still 3
tapat plan 5 -1
still 6
tapat plan 7 -1
still 14
finish

# Split: a wall tapped, Split Wall on its bar, Split on the point it offers; the new corner is
# dragged out and the room takes the new shape.
begin guide_split_room_shape sample "${band[@]}"
setup "pinch 346 645 2" "wait 0.5"  # the offered Split beside the wall's middle stays on the screen
look 7 -1 350 275 $empty_place
setup "${scroll_list[@]}"
still 2
tapat plan 3.5 -1
still 3
tapat plan 7 -1
still 4
tapname Split_Wall
still 5
tapname Split
still 4
press plan 7 -1.5 3
glide plan 8.6 -1.5 9
still 2
lift
still 8
finish

# Unite: with no room being edited, a tap on the wall two rooms share (Room0's right wall, with
# Room5 beyond it) offers to break through it; Unite on the question joins the rooms.
begin guide_unite_room sample 0 398.5 540
setup "pinch 346 645 2.1" "wait 0.5"
look 2.02 3 185 720 $empty_place
still 4
tapat plan 7 1.5
still 8
tapname Unite
still 14
finish

# Devices: a room placed by hand, then the devices tab and a device dragged into it.
begin how_to_add_device new 23 181.5 513
setup "longdrag Room0 plan 0.2 1.8" "wait 0.6" "tapui editDeviceToggle" "wait 2"
probe
still 4
press 80 781 8
glide plan 0.2 1.8 10
still 2
lift
still 12
finish

while (($(jobs -rp | wc -l) > 0)); do wait -n || failed=1; done
exit "$failed"
