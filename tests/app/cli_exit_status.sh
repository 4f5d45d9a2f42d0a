#!/bin/sh
# Every command-line run that cannot do what it was asked exits non-zero with one line on
# standard error; hostile settings files neither hang nor stop a run.
#   cli_exit_status.sh HUNT OUT
set -eu
hunt=$1 out=$2
rm -rf "$out"
mkdir -p "$out"

# expect STATUS "STDERR TEXT" ARGS...: the run exits with STATUS and says TEXT on standard error.
expect() {
  want=$1 text=$2
  shift 2
  status=0
  timeout 60 "$hunt" "$@" >"$out/stdout" 2>"$out/stderr" </dev/null || status=$?
  if [ "$status" -ne "$want" ] || ! grep -qF -- "$text" "$out/stderr"; then
    echo "cli: hunt $* exited $status (wanted $want) and said:"
    cat "$out/stderr"
    exit 1
  fi
}

expect 2 "--screenshot needs the window" --headless --screenshot "$out/never.png" --frames 3
[ ! -e "$out/never.png" ]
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
echo "cli: exit statuses and messages checked"
