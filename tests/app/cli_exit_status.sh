#!/bin/sh
# Every command-line run that cannot do what it was asked exits non-zero with one line on
# standard error; hostile settings files neither hang nor stop a run.
#   cli_exit_status.sh HUNT OUT
set -eu
hunt=$1 out=$2
rm -rf "$out"
mkdir -p "$out"

# expect STATUS "STDERR TEXT" ARGS...: the run exits with STATUS and says TEXT on standard error
# (nothing at all when TEXT is empty).
said() {
  if [ -z "$1" ]; then [ ! -s "$out/stderr" ]; else grep -qF -- "$1" "$out/stderr"; fi
}
expect() {
  want=$1 text=$2
  shift 2
  status=0
  timeout 60 "$hunt" "$@" >"$out/stdout" 2>"$out/stderr" </dev/null || status=$?
  if [ "$status" -ne "$want" ] || ! said "$text"; then
    echo "cli: hunt $* exited $status (wanted $want) and said:"
    cat "$out/stderr"
    exit 1
  fi
}

expect 2 "--screenshot needs the window" --headless --screenshot "$out/never.png" --frames 3
[ ! -e "$out/never.png" ]
expect 2 "--quality takes one of Low, Medium, High (not 'Ultra')" --quality Ultra
expect 2 "cannot open console script" --console "$out/missing.hunt" --data-dir "$out/d1"

printf 'frames 1\nbogus\n' >"$out/bad.hunt"
expect 2 "stopped at a line it could not run" --console "$out/bad.hunt" --data-dir "$out/d2"
printf 'expect scene Nowhere\n' >"$out/fails.hunt"
expect 1 "stopped at a failed expectation" --console "$out/fails.hunt" --data-dir "$out/d3"
printf 'frames 2147483647\n' >"$out/forever.hunt"
expect 2 "stopped at a line it could not run" --console "$out/forever.hunt" --data-dir "$out/d4"
grep -qF "at most 10000000 at a time" "$out/stdout"

# A FIFO in place of the settings file is moved aside at once; the run goes on.
mkdir -p "$out/fifo"
mkfifo "$out/fifo/settings.json"
printf 'prefs set Level int 2\nexpect pref Level 2\n' >"$out/prefs.hunt"
expect 0 "is damaged (not a regular file)" --console "$out/prefs.hunt" --data-dir "$out/fifo"
[ -p "$out/fifo/settings.json.damaged-1" ] && [ -f "$out/fifo/settings.json" ]

# A file where the data folder should be: the progress cannot be saved, and the player is told.
printf 'in the way' >"$out/file-not-folder"
expect 0 "settings could not be saved to $out/file-not-folder/settings.json: Not a directory" \
  --console "$out/prefs.hunt" --data-dir "$out/file-not-folder"
# The log: a full one is moved aside and the run begins a fresh one; one that cannot be written
# (a file in place of the data folder, a folder in the way of the move, a read-only folder)
# never stops the game, and one line says why.
mkdir -p "$out/full"
head -c 1100000 /dev/zero | tr '\0' x >"$out/full/hunt.log"
expect 0 "" --autoplay --headless --levels 1 --data-dir "$out/full"
[ "$(wc -c <"$out/full/hunt.log.1")" -eq 1100000 ] && [ "$(head -n 1 "$out/full/hunt.log")" = "unlocklevel :0" ]
expect 0 "hunt: the log $out/file-not-folder/hunt.log cannot be written: Not a directory; the game goes on" \
  --autoplay --headless --levels 1 --data-dir "$out/file-not-folder"
grep -qF "level 0: won" "$out/stdout"
mkdir -p "$out/full/hunt.log.1.new/in the way"
mv "$out/full/hunt.log.1" "$out/full/hunt.log" && mv "$out/full/hunt.log.1.new" "$out/full/hunt.log.1"
expect 0 "cannot be written: it is full and cannot be moved to $out/full/hunt.log.1" \
  --autoplay --headless --levels 1 --data-dir "$out/full"
[ "$(wc -c <"$out/full/hunt.log")" -eq 1100000 ]
if [ "$(id -u)" -ne 0 ]; then  # the superuser writes into read-only folders
  mkdir -p "$out/read-only"
  chmod 555 "$out/read-only"
  expect 0 "cannot be written: Permission denied" --autoplay --headless --levels 1 --data-dir "$out/read-only"
  chmod 755 "$out/read-only"
fi
echo "cli: exit statuses and messages checked"
