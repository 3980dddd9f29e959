#!/usr/bin/env bash
# Installs this build into a scratch prefix, moves the prefix, and starts both
# installed programs from an unrelated folder: they must find the installed
# assets by themselves (and really read them, not the source tree's).
set -euo pipefail
cmake_bin=$1
build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$cmake_bin" --install "$build" --prefix "$scratch/first" >/dev/null
mv "$scratch/first" "$scratch/moved"
prefix=$scratch/moved

for f in bin/bodyguard bin/korvane-sample share/bodyguard/assets/build.json \
         share/applications/bodyguard.desktop share/icons/hicolor/256x256/apps/bodyguard.png; do
  [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done

cd /
for program in bodyguard korvane-sample; do
  if ! "$prefix/bin/$program" --headless --frames 120 --data-dir "$scratch/data-$program" \
      >"$scratch/$program.log" 2>&1; then
    echo "installed $program failed:"
    cat "$scratch/$program.log"
    exit 1
  fi
done

# Without its installed build list the game must fail on the installed path;
# succeeding would mean it read some other tree.
mv "$prefix/share/bodyguard/assets/scenes" "$prefix/share/bodyguard/assets/scenes.away"
if "$prefix/bin/bodyguard" --headless --frames 10 --data-dir "$scratch/data-broken" \
    >"$scratch/broken.log" 2>&1; then
  echo "installed game ran without its installed scenes:"
  cat "$scratch/broken.log"
  exit 1
fi
grep -q "$prefix/share/bodyguard/assets/scenes" "$scratch/broken.log" || {
  echo "the failure does not name the installed scenes folder:"
  cat "$scratch/broken.log"
  exit 1
}
echo "installed programs run from $prefix"
