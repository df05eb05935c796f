#!/usr/bin/env bash
# Kadrix.exe as a person uses it: started as its own process with a directory
# on its command line, driven by the keyboard alone (a prefix and a start
# number typed, "Logging:" ticked, "No ask" unticked, Scan, the boxes
# answered), then checked by the files on disk and the log file it wrote.
# Needs a display with a window manager: keys sent with xdotool reach a Wine
# window only when one runs (scripts/test runs the tests in such a session).
# Usage: keyboard-run.sh KADRIX.EXE RUNNER...   (RUNNER: cmake/wine-run PREFIX)
set -euo pipefail
export LC_ALL=C
exe=$1
shift
runner=("$@")

fail() {
  echo "keyboard-run: $*" >&2
  exit 1
}
[ -n "${DISPLAY:-}" ] || fail "no display (DISPLAY is not set)"

work=$(mktemp -d "${TMPDIR:-/tmp}/kadrix-keyboard.XXXXXX")
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Each file holds its own first name, so that its new name can be traced.
dir=$work/Urlaub
mkdir "$dir"
for name in a.jpg b.JPG c.gif notes.txt; do
  printf '%s' "$name" >"$dir/$name"
done

# Windows of the program, by title (an extended regular expression): the
# ids, one a line.
windows() {
  xdotool search --onlyvisible --name "$1" 2>/dev/null || true
}

# Waits up to 20 seconds for a window with the title that is not one of the
# ids given; prints its id.
wait_window() {  # title, known ids...
  local title=$1 id known
  shift
  local deadline=$((SECONDS + 20))
  while [ $SECONDS -lt $deadline ]; do
    for id in $(windows "$title"); do
      for known in "$@"; do
        [ "$id" = "$known" ] && continue 2
      done
      echo "$id"
      return 0
    done
    kill -0 "$pid" 2>/dev/null || fail "Kadrix.exe ended while waiting for \"$title\""
    sleep 0.1
  done
  fail "no window \"$title\" within 20 seconds"
}

# Makes the window the one that takes the keys, and waits until it is.
activate() {  # id
  local deadline=$((SECONDS + 10))
  while [ $SECONDS -lt $deadline ]; do
    xdotool windowactivate "$1" >/dev/null 2>&1 || true
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "window $1 does not become active"
}

# Waits up to 10 seconds until no window with the title has the id.
wait_gone() {  # title, id
  local deadline=$((SECONDS + 10))
  while [ $SECONDS -lt $deadline ]; do
    windows "$1" | grep -qx "$2" || return 0
    sleep 0.1
  done
  fail "window \"$1\" stays open"
}

keys() { xdotool key --delay 30 "$@"; }
typed() { xdotool type --delay 30 "$1"; }

path=$(winepath -w "$dir" 2>/dev/null)
"${runner[@]}" "$exe" "$path" </dev/null >"$work/wine.out" 2>&1 &
pid=$!

main_title='^Kadro for Windows$'
box_title='^Kadro f(..|[^o])r Windows$'  # "für", in whatever encoding the search reads it
main=$(wait_window "$main_title")
activate "$main"

# The focus starts in the path field, which holds the command line. Tab
# leaves it (the name is derived) and selects the start number; Tab moves on
# over "Initialize on each directory" to the name, whose text it selects.
keys Tab
typed 7
keys Tab Tab
typed Ferien
keys Tab space          # "Logging:"; the log file came from the command line
keys Tab Tab Tab Tab space  # over log file, filter, "Rename each file for sure" to "No ask"
keys Return             # Scan

question=$(wait_window "$box_title")
activate "$question"
keys Return             # Yes: rename them all
wait_gone "$box_title" "$question"

# Escape asks "Close application?", titled as the dialog; Yes ends it.
activate "$main"
keys Escape
close=$(wait_window "$main_title" "$main")
activate "$close"
keys Return
deadline=$((SECONDS + 20))
while kill -0 "$pid" 2>/dev/null; do
  [ $SECONDS -lt $deadline ] || fail "Kadrix.exe does not end after Yes to \"Close application?\""
  sleep 0.1
done
wait "$pid" || fail "Kadrix.exe ended with status $?"
pid=

# The log: one run, its lines ended by CR LF.
log=$dir/_rename.log
[ -f "$log" ] || fail "no log file $log"
mapfile -t lines < <(sed 's/\r$//' "$log")
[ "$(grep -c $'\r$' "$log")" -eq "${#lines[@]}" ] || fail "log lines do not end with CR LF"
stamp='[0-3][0-9]\.[01][0-9]\.20[0-9][0-9], [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'
dashes='--------------------------------'
[ "${#lines[@]}" -eq 12 ] || fail "log has ${#lines[@]} lines, not 12: $(cat -A "$log")"
grep -qx -- "$dashes START $stamp ----------" <<<"${lines[0]}" || fail "log line 1: ${lines[0]}"
[ "${lines[1]}" = "PATH: $path" ] || fail "log line 2: ${lines[1]}"
[ "${lines[2]}" = "START: 00007" ] || fail "log line 3: ${lines[2]}"
[ "${lines[3]}" = "" ] || fail "log line 4: ${lines[3]}"
[ "${lines[7]}" = "" ] || fail "log line 8: ${lines[7]}"
[ "${lines[8]}" = "RENAMABLE FILES:    3" ] || fail "log line 9: ${lines[8]}"
[ "${lines[9]}" = "RENAMED FILES:        3" ] || fail "log line 10: ${lines[9]}"
grep -qx -- "$dashes END $stamp ----------" <<<"${lines[10]}" || fail "log line 11: ${lines[10]}"
[ "${lines[11]}" = "" ] || fail "log line 12: ${lines[11]}"

# Each DONE line names a file that now carries the next number and still
# holds what the old one held; every picture was renamed once.
declare -A old_names=()
number=7
for line in "${lines[@]:4:3}"; do
  [[ $line =~ ^$'\t'"$(printf %04d $number) - DONE:  "([^ ]+)" -> "(Ferien$(printf %05d $number)\.[A-Za-z]+)$ ]] ||
    fail "log: $line"
  old=${BASH_REMATCH[1]}
  new=${BASH_REMATCH[2]}
  [ "${old##*.}" = "${new##*.}" ] || fail "$old became $new: another extension"
  [ "$(cat "$dir/$new" 2>/dev/null)" = "$old" ] || fail "$new does not hold the file $old"
  old_names[$old]=1
  number=$((number + 1))
done
[ "$(printf '%s\n' "${!old_names[@]}" | sort | tr '\n' ' ')" = "a.jpg b.JPG c.gif " ] ||
  fail "renamed: ${!old_names[*]}"

# On disk: the three new names, the text file untouched, the log.
listing=$(cd "$dir" && ls | sed 's/\.[^.]*$//' | sort | tr '\n' ' ')
[ "$listing" = "Ferien00007 Ferien00008 Ferien00009 _rename notes " ] || fail "directory holds: $(ls "$dir")"
[ "$(cat "$dir/notes.txt")" = "notes.txt" ] || fail "notes.txt changed"
echo "keyboard-run: Kadrix renamed 3 files and wrote its log"
