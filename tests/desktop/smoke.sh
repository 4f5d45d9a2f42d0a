#!/bin/sh
# The game in a window on a virtual display, as a player first sees it: the main menu, level 0
# under the bot, a 1x1 window and a bad flag. Screenshots stay in OUT for a look by eye.
#   smoke.sh HUNT PNG_CHECK OUT
set -eu
hunt=$1 check=$2 out=$3
rm -rf "$out"
mkdir -p "$out"

# The title hands over to the main menu after three seconds: its buttons with their labels.
"$hunt" --data-dir "$out/menu" --seed 1 --screenshot "$out/menu.png" --frames 240
"$check" "$out/menu.png" 12 0.35 0.25 0.65 0.75 6 200

# The bot walks through the menus into level 0; the HUD (crosshair and timer) sits mid-screen.
"$hunt" --autoplay --data-dir "$out/level" --seed 1 --screenshot "$out/level.png" --frames 600
"$check" "$out/level.png" 12 0.45 0.45 0.55 0.55 2 8

# A window of one pixel still runs and draws.
"$hunt" --data-dir "$out/tiny" --window-size 1x1 --screenshot "$out/tiny.png" --frames 30
"$check" "$out/tiny.png" 1

# An unknown flag is refused with the usage, not run.
if "$hunt" --no-such-flag >"$out/bad-flag.txt" 2>&1; then
  echo "smoke: an unknown flag was accepted"
  exit 1
fi
grep -q "unknown option '--no-such-flag'" "$out/bad-flag.txt"
echo "smoke: menu, level, tiny window and bad flag checked"
