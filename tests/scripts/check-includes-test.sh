#!/usr/bin/env bash
# The include check passes on the tree and fails, naming the file and the
# arrow, on each kind of include against the layering planted in a copy.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
check="$src/scripts/check-includes"
"$check" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each row: the file to plant in, the include, what the failure must say.
rows=(
  'engine/core/Planted.cpp|engine/scene/SceneFile.h|engine/core may not see engine/scene'
  'engine/physics/Planted.cpp|engine/render/Mesh.h|engine/physics may not see engine/render'
  'engine/io/Planted.cpp|Z_External/KorvaneFramework/core/Log.h|engine may not see Z_External'
  'Z_External/KorvaneFramework/core/Planted.cpp|game/level/Level.h|Z_External may not see game'
  'game/level/Planted.cpp|app/CommandLine.h|game may not see app'
)
for row in "${rows[@]}"; do
  IFS='|' read -r file include want <<<"$row"
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  cp -r "$src/engine" "$src/Z_External" "$src/game" "$src/app" "$work/tree/"
  printf '#include "%s"\n' "$include" >"$work/tree/$file"
  if out=$(CHECK_INCLUDES_ROOT="$work/tree" "$check" 2>&1); then
    echo "FAIL: $file including $include passed the check" >&2
    exit 1
  fi
  if ! grep -qF "$file:1 includes $include: $want" <<<"$out"; then
    echo "FAIL: $file including $include: the check said:" >&2
    echo "$out" >&2
    exit 1
  fi
done
echo "check-includes: every planted include was refused"
