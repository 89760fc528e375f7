#!/usr/bin/env bash
# Checks that every include points down the layers: platform/ folders include only the
# folders below them, platform/ never includes a game header, each outside library is
# included by the one folder that owns it, and game folders include only the game
# folders they build on. Prints each wrong include and exits 1; exits 0 when all is well.
# Run from anywhere: scripts/dev/check-layering.sh [REPO]
set -uo pipefail
cd "${1:-$(dirname "$0")/../..}" || exit 2

# Folder -> the folders it may include (besides itself).
declare -A may=(
  [platform/math]=""
  [platform/core]="platform/math"
  [platform/input]="platform/core platform/math"
  [platform/physics]="platform/core platform/math"
  [platform/anim]="platform/core platform/math"
  [platform/audio]="platform/core platform/math"
  [platform/services]="platform/core platform/math"
  [platform/ui]="platform/core platform/math platform/input platform/physics platform/anim platform/audio platform/services"
  [platform/render]="platform/core platform/math platform/physics platform/anim platform/audio platform/services platform/ui"
)
# Game folders: platform/ and the game folders on their line of cmake/game_folders.txt, the
# same file the build links them by.
game_folders=()
while IFS=: read -r folder uses; do
  [[ $folder =~ ^[a-z_]+$ ]] || continue
  game_folders+=("$folder")
  may[$folder]="platform $uses"
done < cmake/game_folders.txt
# Outside library -> include pattern and the folders that may use it.
declare -A owner_pattern=(
  [GL]='<(GLES[0-9]*|EGL|GL)/'
  [SDL]='<SDL2?/'
  [Bullet]='<(btBulletDynamicsCommon|btBulletCollisionCommon)\.h>|<(BulletCollision|BulletDynamics|LinearMath)/'
  [OpenAL]='<AL/'
  [zlib]='<zlib\.h>'
)
declare -A owner_folders=(
  [GL]="platform/render"
  [SDL]="platform/input app platform/core/content_reader.cpp"
  [Bullet]="platform/physics"
  [OpenAL]="platform/audio"
  [zlib]="platform/services"
)

status=0
fail() { echo "layering: $1"; status=1; }

for folder in "${!may[@]}"; do
  [ -d "$folder" ] || continue
  allowed=" $folder ${may[$folder]} "
  while IFS=: read -r file line text; do
    target=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$text")
    dir=$(dirname "$target")
    [[ $dir == platform/* ]] || [[ $dir == platform ]] || dir=${dir%%/*}
    ok=0
    for a in $allowed; do
      if [[ $dir == "$a" || $dir == "$a"/* ]]; then ok=1; break; fi
    done
    [ $ok -eq 1 ] || fail "$file:$line includes $target ($folder may not use $dir)"
  done < <(grep -rnE '^\s*#\s*include\s+"' --include='*.h' --include='*.cpp' "$folder" 2>/dev/null)
done

for lib in "${!owner_pattern[@]}"; do
  while IFS=: read -r file line text; do
    ok=0
    for f in ${owner_folders[$lib]}; do
      [[ $file == "$f" || $file == "$f"/* ]] && ok=1
    done
    [ $ok -eq 1 ] || fail "$file:$line includes $lib (only ${owner_folders[$lib]} may)"
  done < <(grep -rnE "^\s*#\s*include\s+(${owner_pattern[$lib]})" --include='*.h' --include='*.cpp' \
             platform "${game_folders[@]}" app 2>/dev/null)
done

# Nothing reads from the system's own folders: a phone has none of them, so fonts and the
# like ship in content/ and are read through the content reader.
while IFS=: read -r file line _; do
  fail "$file:$line names a system folder (ship the file in content/ instead)"
done < <(grep -rnE '"/usr/(share|lib)/' --include='*.h' --include='*.cpp' platform "${game_folders[@]}" app 2>/dev/null)

[ $status -eq 0 ] && echo "layering: every include points down"
exit $status
