#!/usr/bin/env bash
# Runs of kadrix-cli.exe under Wine over real trees, checked byte for byte:
# standard output and standard error in UTF-8 with CR LF lines through pipes
# and files, the log with CR LF, the files on disk, the exit statuses.
# Usage: wine-run-cli.sh WINE-RUN PREFIX KADRIX-CLI.EXE WORKDIR
set -uo pipefail
runner=$1 prefix=$2 exe=$3 work=$4

rm -rf "$work"
mkdir -p "$work/Urlaub/sub"
cd "$work" || exit 1
: >Urlaub/a.jpg
: >Urlaub/notes.txt
: >Urlaub/sub/c.gif

fail() { echo "FAIL: $*" >&2; exit 1; }
check() {  # file: compared with file.expected
  cmp -s "$1" "$1.expected" || { echo "--- $1:"; od -c "$1" | head -40; fail "$1 differs from what was expected"; }
}
expect_file() {  # file, expected bytes as a printf format
  # shellcheck disable=SC2059
  printf "$2" >"$1.expected"
  check "$1"
}

printf 'j\nja\n' >answers
"$runner" "$prefix" "$exe" -r --ask --log=run.log --journal=run.journal Urlaub <answers >out 2>err
status=$?
[ "$status" -eq 0 ] || { cat err; fail "exit status $status, not 0"; }

[ -f Urlaub/Urlaub00000.jpg ] && [ -f Urlaub/notes.txt ] && [ ! -e Urlaub/a.jpg ] || fail "top directory not renumbered"
[ -f Urlaub/sub/Urlaub00000.gif ] && [ ! -e Urlaub/sub/c.gif ] || fail "subdirectory not renumbered"

# The subdirectory's path is absolute, as Wine shows this directory: Z: and backslashes.
sub="Z:${work//\//\\}\\Urlaub\\sub"
expect_file out "LOGFILE: run.log\r\n\r\nPATH: Urlaub\r\nSTART: 00000\r\n\r\n\t0000 - DONE:  a.jpg -> Urlaub00000.jpg\r\n\r\nPATH: ${sub//\\/\\\\}\r\nSTART: 00000\r\n\r\n\t0000 - DONE:  c.gif -> Urlaub00000.gif\r\n\r\nEXAMINED PATHS: 1\r\nRENAMABLE FILES: 2\r\nRENAMED FILES: 2\r\n"
question='Bitte beachten Sie: ALLE Dateien im Verzeichnis \"%s\" werden umbenannt!\r\n\r\nM\xc3\xb6chten Sie fortfahren?\r\n\r\nPfad: %s\r\nPfade: %s\r\nDateien: 1\r\n'
# shellcheck disable=SC2059
{ printf "$question" Urlaub Urlaub 1; printf "$question" "$sub" "$sub" 0; printf 'SCAN COMPLETED!\r\n'; } >err.expected
check err

# The log as the dialog writes it: CR LF, the run's lines, its summary.
grep -q $'^-------------------------------- START [0-9][0-9]\\.[0-9][0-9]\\.[0-9]\\{4\\}, [0-9:]\\{8\\} ----------\r$' run.log \
  || fail "no START line in the log"
sed -n '2,6p' run.log >log-head
expect_file log-head "PATH: Urlaub\r\nSTART: 00000\r\n\r\n\t0000 - DONE:  a.jpg -> Urlaub00000.jpg\r\n\t0000 - DONE:  c.gif -> Urlaub00000.gif\r\n"
[ "$(tr -cd '\n' <run.log | wc -c)" -eq "$(tr -cd '\r' <run.log | wc -c)" ] || fail "the log has a line break without CR"

# The run's journal gives every name back; a second undo has nothing to do.
grep -q $'^RENAME\t[0-9]*:[0-9]*:[0-9]*:[0-9]*\ta.jpg\t' run.journal && grep -q $'^PATH\tZ:.*\\\\Urlaub\r$' run.journal \
  || fail "no record of a.jpg in the journal"
"$runner" "$prefix" "$exe" --undo=run.journal >out 2>err
status=$?
[ "$status" -eq 0 ] || { cat out err; fail "undo exit status $status, not 0"; }
[ -f Urlaub/a.jpg ] && [ -f Urlaub/sub/c.gif ] && [ ! -e Urlaub/Urlaub00000.jpg ] || fail "undo did not give back the names"
"$runner" "$prefix" "$exe" --undo=run.journal >out 2>err
status=$?
[ "$status" -eq 2 ] || fail "second undo exit status $status, not 2"

# A wrong command line: one line naming the option's limit, status 2, nothing touched.
"$runner" "$prefix" "$exe" --start=2000000001 Urlaub >out 2>err
status=$?
[ "$status" -eq 2 ] || fail "exit status $status for a wrong command line, not 2"
expect_file err "kadrix-cli: option '--start' takes a NUMBER from 0 to 2000000000, not '2000000001'\r\n"
[ -f Urlaub/a.jpg ] || fail "a wrong command line touched the files"

# Standard output that goes away ends the protocol, never the run: the files
# renamed, the log complete, one line saying so, exit status 1.
incomplete=$'^kadrix-cli: the protocol could not be written in full to standard output: .\+\r$'
output_gone() {  # what, then the run with its redirections as a command
  local what=$1
  shift
  rm -rf Gone gone.log
  mkdir Gone
  : >Gone/a.jpg
  : >Gone/b.jpg
  "$@"
  status=$?
  [ "$status" -eq 1 ] || fail "$what: exit status $status, not 1"
  [ -f Gone/x00000.jpg ] && [ -f Gone/x00001.jpg ] || fail "$what: files not renamed"
  [ "$(grep -c ' - DONE:  ' gone.log)" -eq 2 ] && [ "$(grep -c -e '^LOGFILE' -e '^EXAMINED' gone.log)" -eq 0 ] \
    && grep -q '^-------------------------------- END ' gone.log || fail "$what: the log is not the run's alone and whole"
  [ "$(sed -n 1p err)" != "" ] && sed -n 1p err | grep -q "$incomplete" || fail "$what: no line saying so: $(cat err)"
  [ "$(sed -n 2p err)" = $'SCAN COMPLETED!\r' ] || fail "$what: no status line after it"
}
run_gone() { "$runner" "$prefix" "$exe" -N x --log=gone.log Gone; }
output_gone "standard output on a full disk" eval 'run_gone >/dev/full 2>err'
output_gone "standard output closed" eval 'run_gone >&- 2>err'
# A pipe whose only reader is gone: a FIFO opened both ways, then its reading side closed.
rm -f fifo && mkfifo fifo
exec 3<>fifo 4>fifo 3<&-
output_gone "a pipe nobody reads" eval 'run_gone >&4 2>err'
exec 4>&-

# Names that no ANSI code page holds, in a folder made on the Linux side and
# given by such a name: each directory entered once, each file renamed once to
# the name derived from its directory, the output's UTF-8 bytes exact; the
# undo gives every name back. One file a directory keeps the order known.
rm -rf Ωμέγα && mkdir -p Ωμέγα/Łódź/Ａ
printf 1 >Ωμέγα/写真.jpg
: >Ωμέγα/Ωμέγα.txt
printf 2 >Ωμέγα/Łódź/😀.jpg
printf 3 >Ωμέγα/Łódź/Ａ/Č.gif
tree_is() {  # what, then "path=content" of every file expected
  local what=$1 listed
  shift
  listed=$(find Ωμέγα -type f -exec sh -c 'printf "%s=%s\n" "$1" "$(cat "$1")"' _ {} \; | sort)
  [ "$listed" = "$(printf '%s\n' "$@" | sort)" ] || fail "$what: the tree holds $listed"
}
"$runner" "$prefix" "$exe" -r -d --journal=names.journal Ωμέγα >out 2>err
status=$?
[ "$status" -eq 0 ] || { cat out err; fail "non-ANSI names: exit status $status, not 0"; }
tree_is "non-ANSI names" Ωμέγα/Ωμέγα00000.jpg=1 Ωμέγα/Ωμέγα.txt= Ωμέγα/Łódź/Łódź00000.jpg=2 Ωμέγα/Łódź/Ａ/Ａ00000.gif=3
top="Z:${work//\//\\}\\Ωμέγα"
expect_file out "\r\nPATH: Ωμέγα\r\nSTART: 00000\r\n\r\n\t0000 - DONE:  写真.jpg -> Ωμέγα00000.jpg\r\n\r\nPATH: ${top//\\/\\\\}\\\\Łódź\r\nSTART: 00000\r\n\r\n\t0000 - DONE:  😀.jpg -> Łódź00000.jpg\r\n\r\nPATH: ${top//\\/\\\\}\\\\Łódź\\\\Ａ\r\nSTART: 00000\r\n\r\n\t0000 - DONE:  Č.gif -> Ａ00000.gif\r\n\r\nEXAMINED PATHS: 2\r\nRENAMABLE FILES: 3\r\nRENAMED FILES: 3\r\n"
expect_file err 'SCAN COMPLETED!\r\n'
"$runner" "$prefix" "$exe" --undo=names.journal >out 2>err
status=$?
[ "$status" -eq 0 ] || { cat out err; fail "undo of non-ANSI names: exit status $status, not 0"; }
tree_is "undo of non-ANSI names" Ωμέγα/写真.jpg=1 Ωμέγα/Ωμέγα.txt= Ωμέγα/Łódź/😀.jpg=2 Ωμέγα/Łódź/Ａ/Č.gif=3
# "." is named after the directory it stands for.
(cd Ωμέγα/Łódź && "$runner" "$prefix" "$exe" -n --no-journal . >../../out 2>../../err)
grep -q -x -F $'\t0000 - DONE:  😀.jpg -> Łódź00000.jpg\r' out || fail "'.' not named after its directory: $(cat out err)"

# The command line's limits count UTF-16 code units, as Windows does: a
# character beyond the BMP counts two.
repeat() { local text=$2; printf "$text%.0s" $(seq "$1"); }  # count, text
rm -rf Leer && mkdir Leer
limit() {  # expected status, expected standard error as a printf format, arguments...
  local status_expected=$1 err_expected=$2
  shift 2
  "$runner" "$prefix" "$exe" --no-journal "$@" >out 2>err
  status=$?
  [ "$status" -eq "$status_expected" ] || fail "exit status $status, not $status_expected, for: $* ($(cat err))"
  expect_file err "$err_expected"
}
name_limit="kadrix-cli: option '--name' takes a NAME of at most 200 characters, not"
limit 0 'SCAN COMPLETED!\r\n' -n -N "$(repeat 100 😀)" Leer
limit 0 'SCAN COMPLETED!\r\n' -n -N "$(repeat 200 ä)" Leer
limit 2 "$name_limit 202\r\n" -n -N "$(repeat 101 😀)" Leer
limit 2 "$name_limit 201\r\n" -n -N "$(repeat 199 a)😀" Leer
limit 2 'kadrix-cli: DIRECTORY takes at most 255 characters, not 256\r\n' -n -N x "$(repeat 128 😀)"
limit 1 "Der Pfad \"$(repeat 127 😀)x\" konnte nicht gefunden werden.\r\nSCAN COMPLETED!\r\n" -n -N x "$(repeat 127 😀)x"
limit 2 "kadrix-cli: the name derived from DIRECTORY takes at most 200 characters, not 202; give one with '--name'\r\n" \
  -n "C:\\$(repeat 101 😀)"

# A wrong option: unknown ones point to --help; an undo refuses the options
# of a run, one line each, and touches nothing.
"$runner" "$prefix" "$exe" --bogus Urlaub >out 2>err
status=$?
[ "$status" -eq 2 ] || fail "exit status $status for an unknown option, not 2"
expect_file err "kadrix-cli: unknown option '--bogus'\r\nTry 'kadrix-cli --help' for more information.\r\n"
"$runner" "$prefix" "$exe" --undo=names.journal -N x >out 2>err
status=$?
[ "$status" -eq 2 ] || fail "exit status $status for --undo -N, not 2"
expect_file err "kadrix-cli: option '-N' does not apply to '--undo'\r\n"

# The journal directory is %LOCALAPPDATA%\Kadrix\journal. Wine sets
# LOCALAPPDATA for every program it starts; cmd sets it for the one it starts.
with_journals_in() {  # directory of LOCALAPPDATA, then kadrix-cli's arguments (no blanks)
  local appdata="Z:${1//\//\\}"
  shift
  "$runner" "$prefix" cmd /c "set LOCALAPPDATA=$appdata&& Z:${exe//\//\\} $*"
}
fresh_photos() {  # directory
  rm -rf "$1" && mkdir "$1" && printf a >"$1/a.jpg"
}

# Journals listed, the latest first, with their runs; the help says where they lie.
rm -rf state && mkdir state
with_journals_in "$work/state" --help >out 2>err
grep -q -x -F "Journal directory: Z:${work//\//\\}\\state\\Kadrix\\journal"$'\r' out || fail "the help does not say where the journals lie: $(tail -2 out)"
fresh_photos Listed
with_journals_in "$work/state" -N x Listed >out 2>err || fail "a run into the journal directory failed: $(cat err)"
with_journals_in "$work/state" --undo >out 2>err || fail "its undo failed: $(cat err)"
fresh_photos Listed2
with_journals_in "$work/state" -N y Listed2 >out 2>err || fail "the second run failed: $(cat err)"
with_journals_in "$work/state" --journals >out 2>err
status=$?
[ "$status" -eq 0 ] || fail "--journals: exit status $status, not 0"
expect_file err ''
journal_line() {  # top directory, renames, state: the pattern of a listed journal
  local dir="Z:${work//\//\\}\\state\\Kadrix\\journal\\"
  printf '^[0-9]\\{4\\}-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]\\.[0-9]\\{3\\}\t%s\t%s\t%s\t%s[-0-9_.]*\\.journal\r$' \
    "${1//\\/\\\\}" "$2" "$3" "${dir//\\/\\\\}"
}
[ "$(wc -l <out)" -eq 2 ] && sed -n 1p out | grep -q "$(journal_line "Z:${work//\//\\}\\Listed2" '1 renamed' 'not undone')" \
  && sed -n 2p out | grep -q "$(journal_line "Z:${work//\//\\}\\Listed" '1 renamed' 'undone')" \
  || { od -c out | head -20; fail "--journals does not list both runs, the latest first"; }

# A journal that cannot be made: nothing renamed, exit 1, --no-journal named;
# --no-journal renames. Its directory under a file, on a file system mounted
# read-only, and on one that is full.
without_journal() {  # what, LOCALAPPDATA
  fresh_photos Kept
  with_journals_in "$2" -N x Kept >out 2>err
  status=$?
  [ "$status" -eq 1 ] || fail "$1: exit status $status, not 1"
  [ -f Kept/a.jpg ] && [ ! -e Kept/x00000.jpg ] || fail "$1: a file was renamed without a journal"
  refusal=$'^Das Journal ".*" konnte nicht angelegt werden. Ohne Journal lie\xc3\x9fe sich der Lauf nicht r\xc3\xbcckg\xc3\xa4ngig machen; es wurde nichts umbenannt.\r$'
  [ "$(wc -l <err)" -eq 3 ] && sed -n 1p err | grep -q "$refusal" \
    && [ "$(sed -n 2p err)" = "kadrix-cli: nothing was renamed; '--no-journal' renames without a journal, and so without a way back"$'\r' ] \
    && [ "$(sed -n 3p err)" = $'SCAN CANCELED!\r' ] || { cat err; fail "$1: not the refusal naming --no-journal"; }
  with_journals_in "$2" -N x --no-journal Kept >out 2>err
  status=$?
  [ "$status" -eq 0 ] && [ -f Kept/x00000.jpg ] || fail "$1: --no-journal did not rename: $(cat err)"
}
rm -rf blocked && : >blocked
without_journal "a file where the directory would be" "$work/blocked"
mounted=()
unmount_all() { local m; for m in "${mounted[@]}"; do umount -l "$m" 2>/dev/null; done; }
trap unmount_all EXIT
mkdir -p read-only full
if mount -t tmpfs -o size=64k,ro kadrix-read-only read-only 2>/dev/null && mounted+=("$work/read-only") \
  && mount -t tmpfs -o size=64k kadrix-full full 2>/dev/null && mounted+=("$work/full"); then
  without_journal "a read-only file system" "$work/read-only"
  mkdir -p full/Kadrix/journal
  dd if=/dev/zero of=full/filler bs=4k 2>/dev/null
  without_journal "a full file system" "$work/full"
  [ -z "$(ls full/Kadrix/journal)" ] || fail "a full file system: a journal was left: $(ls full/Kadrix/journal)"
  unmount_all
  mounted=()
else
  unmount_all
  mounted=()
  echo "skipped: the journal directory read-only and full (cannot mount a tmpfs here)"
fi

echo "kadrix-cli.exe under Wine: ok"
