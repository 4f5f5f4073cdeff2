#!/bin/sh
# Makes the pictures of the metainfo with tbrun, at the window's 4:3 (desktop_art window):
# the game's title screen and a game under way (the clock at noon lays the same mines every
# time), and the editor on the MINE tile of the game's own tiles.
# usage: make.sh TBRUN TBCLEAR GFX_BUILTIN DESKTOP_ART OUT_DIR
set -eu
tbrun=$1 tbclear=$2 gfx_builtin=$3 desktop_art=$4 out=$5
scripts=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
"$tbclear" --dir "$work" >/dev/null
"$gfx_builtin" "$work/TILES.GFX"
mkdir -p "$out"
for shot in title:tblast game:tblast pixsmith:pixsmith; do
  name=${shot%:*} program=${shot#*:}
  # tbrun ends with 3 when the script ends before the program, as these do.
  status=0
  (cd "$work" && "$tbrun" --time 12:00:00 "$program" "$scripts/$name.tbrun") || status=$?
  [ "$status" -eq 3 ] || { echo "make.sh: tbrun $program $name.tbrun ended with $status" >&2; exit 1; }
  "$desktop_art" window "$work/$name.png" "$out/tumbleblast-$name.png"
done
