#!/usr/bin/env bash
# Retakes the pictures of the user guide (help/guide/images) from the program
# itself, under a virtual X server with openbox, driven by xdotool. Not run in
# CI: run it by hand after a change to a window the guide shows, look at the
# pictures, and commit them.
#
# usage: scripts/guide_screenshots.sh [BUILD_DIR]     (default: build)
# env:   SHOT_DISPLAY (default 45), SCALE (QT_SCALE_FACTOR, default 1),
#        OUT (default help/guide/images)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bin=$build/basepad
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
  for _ in $(seq 50); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1) && [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.2
  done
  echo "no window '$1'" >&2
  return 1
}

# A picture of one top-level window with its frame, as small as PNG allows.
shoot() {  # WINDOW_ID NAME
  sleep 1.5
  import -window "$1" -frame "/tmp/guide-shot-$$.png" 2>/dev/null || import -window "$1" "/tmp/guide-shot-$$.png"
  convert "/tmp/guide-shot-$$.png" -strip -resize '900x>' -colors 256 "PNG8:$out/$2.png"
  rm -f "/tmp/guide-shot-$$.png"
  echo "$out/$2.png $(identify -format '%wx%h' "$out/$2.png")"
}

key() { xdotool key --clearmodifiers "$@"; sleep 0.6; }

start() {  # FILE...
  [ -n "$app" ] && kill "$app" 2>/dev/null && sleep 1
  "$bin" "$@" >/tmp/guide-app-$d.log 2>&1 &
  app=$!
  frame=$(window '^Basepad')
  xdotool windowmove "$frame" 0 0 windowsize "$frame" "$(px 880)" "$(px 640)"
  sleep 1.5
}

# The frame with pBR322 and its features.
start "$fixtures/pBR322.gb"
key alt+v f
shoot "$frame" frame

# The graphic map.
key alt+v g
shoot "$frame" graphic-map

# The text restriction map.
start "$fixtures/pBR322.gb"
key alt+r
shoot "$frame" restriction-map
