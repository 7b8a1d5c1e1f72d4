#!/usr/bin/env bash
# Fails on an include that points up or across the layers:
#   the engine (platform/) includes no program, content, app or game-server header;
#   the base (log, time, crypto, store, settings) includes nothing of the engine above it;
#   a game includes no other game (what two games share lives in core/);
#   the program includes neither content nor the app, and its shared folders include no game;
#   the game server includes only itself and the base, never the hub.
# Usage: tools/check-includes.sh [ROOT]  (default: the source tree this script sits in)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

base='platform/(time|crypto|store|settings)/|platform/engine/log\.h$'
status=0

fail() {
  echo "$1:$2: includes \"$3\": $4" >&2
  status=1
}

while IFS= read -r -d '' file; do
  n=0
  while IFS= read -r line; do
    n=$((n + 1))
    [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
    inc=${BASH_REMATCH[1]}
    case $file in
      platform/*)
        if [[ $inc =~ ^(core|screens|server|rewards|ads|games|scenes|app|gameserver)/ ]]; then
          fail "$file" "$n" "$inc" "the engine must not depend on the program"
        elif [[ $file =~ ^($base) && $inc == platform/* && ! $inc =~ ^($base) ]]; then
          fail "$file" "$n" "$inc" "the base must not depend on the engine"
        fi
        ;;
      games/*)
        own=${file#games/}
        own=${own%%/*}
        if [[ $inc == games/* && $inc != games/$own/* ]]; then
          fail "$file" "$n" "$inc" "a game must not depend on another game; share through core/"
        elif [[ $inc =~ ^(scenes|app)/ ]]; then
          fail "$file" "$n" "$inc" "the program must not depend on content or the app"
        fi
        ;;
      core/* | screens/* | server/* | rewards/* | ads/*)
        if [[ $inc =~ ^(games|scenes|app|gameserver)/ ]]; then
          fail "$file" "$n" "$inc" "shared program code must not depend on a game, content or the app"
        fi
        ;;
      gameserver/*)
        if [[ $inc != gameserver/* && ! $inc =~ ^($base) ]]; then
          fail "$file" "$n" "$inc" "the game server uses only itself and the base"
        fi
        ;;
    esac
  done <"$file"
done < <(find platform core screens server rewards ads games gameserver \
  \( -name '*.h' -o -name '*.cpp' \) -print0 2>/dev/null | sort -z)

exit $status
