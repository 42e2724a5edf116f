#!/usr/bin/env bash
# Re-makes the guide clips in assets/clips/: each clip is a short scripted session of
# quill-desktop's edit page rendered headless, one screenshot per frame at 12 fps, cut to JPEG
# frames of 540 x 360 with a soft mark where the finger taps, and packed in the archive's
# frame-sequence format ("QFRAMES fps count", then per frame its byte length and the JPEG). The
# "_Dark" twin of a clip is the same frames with light and dark swapped and the hues kept.
#
#   scripts/make-clips.sh [path/to/quill-desktop]
#
# Needs the quill_make_clip tool of the same build. The committed clips are assets: the build only
# packs them.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
desktop=${1:-$root/build/release/app/desktop/quill-desktop}
[[ -x $desktop ]] || desktop=$root/build/test/app/desktop/quill-desktop
[[ -x $desktop ]] || { echo "no quill-desktop (build it first, or pass its path)" >&2; exit 1; }
maker=$(dirname "$(dirname "$(dirname "$desktop")")")/src/engine/assets/quill_make_clip
[[ -x $maker ]] || { echo "no quill_make_clip next to quill-desktop (cmake --build <dir> --target quill_make_clip)" >&2; exit 1; }

out=$root/assets/clips
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fps=12
step=$(awk "BEGIN { printf \"%.4f\", 1 / $fps }")

# Writes a script of FRAMES frames: before frame i, the action lines of "i:line" pairs run.
#   script NAME FRAMES ACTION...
script() {
  local name=$1 frames=$2
  shift 2
  {
    echo "wait 0.3"
    for ((i = 0; i < frames; i++)); do
      for a in "$@"; do
        [[ ${a%%:*} == "$i" ]] && echo "${a#*:}"
      done
      echo "wait $step"
      printf 'shot %s-%03d\n' "$name" "$i"
    done
  } > "$work/$name.txt"
}

# A room pushed from its place and back: pan steps of one room, 0 to DX/DZ and back.
pans() {
  local room=$1 start=$2 n=$3 dx=$4 dz=$5 tap=$6
  local lines=("$start:tap $tap" "$((start + 2)):pan $room 0 0")
  for ((k = 1; k <= n; k++)); do
    local f=$(awk "BEGIN { t = $k / $n; print (t < 0.5 ? 2 * t : 2 - 2 * t) }")
    lines+=("$((start + 2 + k)):pan $room $(awk "BEGIN { print $dx * $f }") $(awk "BEGIN { print $dz * $f }")")
  done
  lines+=("$((start + 3 + n)):lift $room")
  printf '%s\n' "${lines[@]}"
}

# Points on the 540 x 360 edit page (from the bottom-left corner).
kitchen="225 180"
hall="285 180"
bath="338 185"
shared="255 200"

make_clip() {
  local name=$1 frames=$2
  shift 2
  script "$name" "$frames" "$@"
  rm -rf "$work/shots"
  mkdir -p "$work/shots"
  "$desktop" --headless --page edit --size 540x360 --shots "$work/shots" --script "$work/$name.txt" \
    > "$work/$name.log" 2>&1 || true
  # The finger's soft mark on the frames around each tap (points from the top-left there).
  local marks=()
  for a in "$@"; do
    local frame=${a%%:*} line=${a#*:}
    if [[ $line == tap* ]]; then
      read -r _ x y <<< "$line"
      marks+=(--mark "$x,$((360 - y)),$frame,$((frame + 5))")
    fi
  done
  local shots=("$work"/shots/"$name"-*.png)
  [[ ${#shots[@]} -ge 24 && -e ${shots[0]} ]] || { echo "$name: only ${#shots[@]} frames (see $work/$name.log)" >&2; exit 1; }
  "$maker" --out "$out/$name.bytes" --fps "$fps" "${marks[@]}" "${shots[@]}"
  "$maker" --out "$out/${name}_Dark.bytes" --fps "$fps" --dark "${marks[@]}" "${shots[@]}"
  echo "$name: ${#shots[@]} frames, $(stat -c %s "$out/$name.bytes") B, dark $(stat -c %s "$out/${name}_Dark.bytes") B"
}

mapfile -t a < <(pans Bath 2 20 -1.2 0 "$bath")
make_clip guide_change_room_size 40 "${a[@]}"
mapfile -t a < <(pans Kitchen 2 24 0 1.0 "$kitchen")
make_clip guide_add_things_to_room 44 "${a[@]}"
mapfile -t a < <(pans Bath 2 28 0.8 -1.5 "$bath")
make_clip guide_add_room 48 "${a[@]}"
mapfile -t a < <(pans Hall 2 22 0 -1.0 "$hall")
make_clip guide_drag_to_change_room_size 42 "${a[@]}"
mapfile -t a < <(pans Kitchen 2 20 -1.0 0 "$kitchen")
make_clip guide_room_shape_preset 40 "${a[@]}"
make_clip guide_click_to_edit_wall 36 "4:tap $hall" "14:tap $shared" "26:tap $kitchen"
make_clip guide_select_wall_and_edit_large_view 36 "4:tap $kitchen" "16:tap $shared" "28:tap $bath"
make_clip guide_split_room_shape 40 "4:tap $hall" "14:tap $shared" "24:answer 0"
make_clip guide_unite_room 40 "4:tap $kitchen" "14:tap $shared" "26:answer 0"
mapfile -t a < <(pans Bath 2 30 -0.6 1.2 "$bath")
make_clip how_to_add_device 48 "${a[@]}"
