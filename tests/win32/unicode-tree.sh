#!/usr/bin/env bash
# kadrix-cli.exe under Wine over a tree made on the Unix side whose names no
# single code page holds: every file that passes the filter is renamed
# exactly once and holds what its DONE line says, every folder is entered
# once, the undo gives back every exact name, and the log has '?' where
# Windows-1252 has no character.
# Usage: unicode-tree.sh WINE-RUN PREFIX KADRIX-CLI.EXE WORKDIR
set -uo pipefail
runner=$1 prefix=$2 exe=$3 work=$4

fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/T"
cd "$work" || exit 1
emoji=$'\xf0\x9f\x98\x80'
long=$(printf "$emoji%.0s" $(seq 60))  # 60 characters, 240 bytes, 120 UTF-16 units
top=("A.jpg" "Ａ.jpg" "Č.jpg" "č.jpg" "写真.jpg" "$emoji.jpg" "Ωμέγα.jpg" "Grüße.jpg" "photo.jpg" "photo.jpg." "photo.jpg ")
mkdir -p "T/Łódź" "T/Osub" "T/Ωsub" "T/$long/$long"
renamable=()
for name in "${top[@]}"; do renamable+=("$name"); done
renamable=("${renamable[@]:0:9}")  # the last two end in a dot or a blank: no ".jpg" extension
for name in "${top[@]}"; do printf '%s' "$name" >"T/$name"; done
for path in "Łódź/b.jpg" "Łódź/ć.gif" "Osub/e.jpg" "Ωsub/a.jpg"; do
  printf '%s' "$path" >"T/$path"
  renamable+=("$path")
done
# Its path passes 259 UTF-16 units while it holds fewer characters.
printf 'deep' >"T/$long/$long/d.jpg"

before=$(cd T && find . -type f | LC_ALL=C sort)

"$runner" "$prefix" "$exe" -r -N X -s 1 --log=run.log --journal=run.journal T >out 2>err
status=$?
# 1: the one file past the path limit has its ERROR line.
[ "$status" -eq 1 ] || { cat out err; fail "exit status $status, not 1"; }

# Each renamable file was renamed once, and holds its own old name.
for path in "${renamable[@]}"; do
  [ ! -e "T/$path" ] || fail "$path was not renamed"
  dir=$(dirname "$path")
  found=$(cd "T/$dir" && grep -lx --fixed-strings -- "$path" X0000*.* 2>/dev/null)
  [ "$(printf '%s\n' "$found" | grep -c .)" -eq 1 ] || fail "$path: renamed $(printf '%s\n' "$found" | grep -c .) times"
done
for name in "photo.jpg." "photo.jpg "; do
  [ "$(cat "T/$name")" = "$name" ] || fail "'$name' was touched"
done
[ "$(cat "T/$long/$long/d.jpg")" = deep ] || fail "the file past the path limit was renamed"
[ "$(cd T && find . -type f | wc -l)" -eq "$(printf '%s\n' "$before" | wc -l)" ] || fail "the number of files changed"

# The output is UTF-8 through a pipe; each DONE line names where the file went.
grep -q "PATH: .*\\\\T\\\\Łódź\$" <(tr -d '\r' <out) || fail "Łódź was not entered"
[ "$(tr -d '\r' <out | grep -c '^PATH: .*\\Osub$')" -eq 1 ] || fail "Osub was scanned twice"
grep -q 'ERROR:  d.jpg -> X00001.jpg' out || fail "no ERROR line for the file past the path limit"
current=""
while IFS= read -r line; do
  line=${line%$'\r'}
  case $line in
  "PATH: "*) current=${line#PATH: }; [ "$current" = T ] && current=; current=${current##*\\T}; current=${current#\\}; current=${current//\\//} ;;
  *" - DONE:  "*)
    rest=${line#* - DONE:  }
    old=${rest%% -> *} new=${rest#* -> }
    dir=T${current:+/$current}
    [ -f "$dir/$new" ] || fail "DONE $old -> $new, but there is no $dir/$new"
    content=$(cat "$dir/$new")
    [ "$content" = "${current:+$current/}$old" ] || fail "$dir/$new holds '$content', not $old"
    ;;
  esac
done <out

# The log names in Windows-1252, '?' for what it cannot hold.
grep -qa $'DONE:  ??.jpg -> X0000' run.log || fail "写真.jpg is not ??.jpg in the log"
grep -qa $'DONE:  Gr\xfc\xdfe.jpg -> X0000' run.log || fail "Grüße.jpg is not in Windows-1252 in the log"
grep -qa $'DONE:  ?.jpg -> X0000' run.log || fail "the emoji is not one ? in the log"
if grep -qa $'\xc5\x81' run.log; then fail "UTF-8 bytes in the log"; fi

# The undo gives back every exact name, except that of the two names
# Windows takes for one ("Č.jpg", "č.jpg") the second cannot come back
# beside the first: it keeps its number, with a LEFT line, and nothing is
# replaced.
"$runner" "$prefix" "$exe" --undo=run.journal >out 2>err
status=$?
[ "$status" -eq 0 ] || { cat out err; fail "undo exit status $status, not 0"; }
[ "$(grep -c ' - LEFT:  ' out)" -eq 1 ] && grep -q ' - LEFT:  X0000[0-9].jpg -> [Čč].jpg (old name taken)' out \
  || { cat out; fail "not the one LEFT line for the case pair"; }
left=$(sed -n 's/.* - LEFT:  \(X0000[0-9].jpg\) -> \(.*\) (old name taken).*/\1 \2/p' out | tr -d '\r')
number=${left%% *} name=${left#* }
[ "$(cat "T/$number")" = "$name" ] || fail "T/$number does not hold $name"
after=$(cd T && find . -type f | LC_ALL=C sort)
expected=$(printf '%s\n' "$before" | sed "s|^./$name\$|./$number|" | LC_ALL=C sort)
[ "$expected" = "$after" ] || { diff <(echo "$expected") <(echo "$after"); fail "the undo did not give back every name"; }
for name in "${top[@]}"; do
  [ ! -e "T/$name" ] || [ "$(cat "T/$name")" = "$name" ] || fail "T/$name holds another file"
done
echo "unicode tree: every name renamed once and given back"
