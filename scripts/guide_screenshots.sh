#!/usr/bin/env bash
# Retakes the pictures of the user guide (help/guide/images) from the program
# itself, under a virtual X server with openbox, driven by xdotool. Not run in
# CI: run it by hand after a change to a window the guide shows, look at the
# pictures (the windows inside the main window are cut out at fixed places,
# so check that each one is whole), and commit them. Needs xdotool and
# ImageMagick.
#
# usage: scripts/guide_screenshots.sh [BUILD_DIR]     (default: build)
# env:   SHOT_DISPLAY (default 45), SCALE (QT_SCALE_FACTOR, default 1),
#        OUT (default help/guide/images)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bin=$build/app/basepad
out=${OUT:-help/guide/images}
d=${SHOT_DISPLAY:-45}
scale=${SCALE:-1}
fixtures=tests/fixtures
export DISPLAY=:$d
export QT_SCALE_FACTOR=$scale
# Settings of this run only: the user's remembered files and sizes stay out of the pictures.
export XDG_CONFIG_HOME=$(mktemp -d)
mkdir -p "$out"

screen=$(( 1280 * ${scale%.*} ))x$(( 960 * ${scale%.*} ))
started_x=
if ! xdpyinfo -display ":$d" >/dev/null 2>&1; then
  Xvfb ":$d" -screen 0 "${screen}x24" >/dev/null 2>&1 &
  started_x=$!
  sleep 1
  openbox >/dev/null 2>&1 &
  sleep 1
fi
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$started_x" ] && kill "$started_x" 2>/dev/null || true
  rm -rf "$XDG_CONFIG_HOME"
}
trap cleanup EXIT

px() { echo $(( $1 * ${scale%.*} )); }

# The newest visible window whose title matches.
window() {
  local id
  for _ in $(seq 150); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1) && [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.2
  done
  echo "no window '$1'" >&2
  return 1
}

# A top-level window with its frame, or a part of the screen (for the windows
# inside the main window), as a small PNG.
save() {  # NAME (picture in /tmp/guide-shot-$$.png)
  convert "/tmp/guide-shot-$$.png" -strip -resize '900x>' -colors 256 "PNG8:$out/$1.png"
  rm -f "/tmp/guide-shot-$$.png"
  echo "$out/$1.png $(identify -format '%wx%h' "$out/$1.png")"
}
shoot_active() {  # NAME
  sleep 1.5
  import -window "$(xdotool getactivewindow)" -frame "/tmp/guide-shot-$$.png"
  save "$1"
}
shoot_area() {  # NAME W H X Y (logical pixels of a 1280x960 screen)
  sleep 1.5
  import -window root -crop "$(px "$2")x$(px "$3")+$(px "$4")+$(px "$5")" +repage "/tmp/guide-shot-$$.png"
  save "$1"
}

key() { xdotool key --clearmodifiers "$@"; sleep 0.8; }
# A menu of the active window by its underlined letters.
menu() { key "alt+$1"; sleep 0.4; shift; for k in "$@"; do key "$k"; done; sleep 1; }
click() { xdotool mousemove "$(px "$1")" "$(px "$2")" click 1; sleep 1; }
# Back to the first sequence window through the Windows menu.
first_window() { click 300 5; menu w 1; }

start() {  # FILE...
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; sleep 1; fi
  "$bin" "$@" >/tmp/guide-app-$d.log 2>&1 &
  app=$!
  window '^(Basepad|Open Records)$' >/dev/null
  sleep 3
}

# pBR322 with its features; the main window opens maximised.
start "$fixtures/pBR322.gb"
sleep 3
menu v f
shoot_area frame 640 500 0 0

menu v g
shoot_area graphic-map 940 860 0 0
click 127 104  # the map's Linear button
shoot_area graphic-map-linear 940 860 0 0
key ctrl+w

menu r  # TextMap
menu d Down Down Down Return  # DrawMap > Map Single Sites
shoot_area restriction-map 1030 760 0 0

first_window
menu e d  # Edit > Digest...
click 424 569  # EcoR V's box
xdotool type Pst; key space
shoot_active digest-dialog
key Return
shoot_area digest 870 590 84 122

first_window
menu p Return  # PCRPrimers > Start Primer Selection
shoot_active pcr-parameters
dialog=$(xdotool getactivewindow)
xdotool mousemove --window "$dialog" "$(px 324)" "$(px 547)" click 1  # Start Selection
sleep 8
shoot_area primer-list 645 538 111 150
click 566 662  # Examine all pairs
shoot_area pair-list 900 440 100 190

first_window
menu p Up Return  # PCRPrimers > Evaluate a Primer
xdotool type tcgtcatcctcggcaccgtca; key Return
shoot_active evaluation

click 300 50
menu f v  # File > Print Preview...
import -window "$(xdotool getactivewindow)" -frame "/tmp/guide-shot-$$.png"
convert "/tmp/guide-shot-$$.png" -crop "$(px 722)x$(px 560)+0+0" +repage "/tmp/guide-shot-$$.png"
save print-preview
key Escape

# A file of many records opens with their list.
start "$fixtures/ls_orchid.gbk"
shoot_active records
key Escape
du -sh "$out"
