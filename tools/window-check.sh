#!/usr/bin/env bash
# Opens the hub in a real window under Xvfb, plays a short script, and checks a screenshot came out.
set -euo pipefail
bin=${1:-build/arcadehub}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cat >"$out/script.txt" <<SCRIPT
wait 1
screenshot $out/window.png
SCRIPT
unset SDL_VIDEODRIVER SDL_AUDIODRIVER
SDL_AUDIODRIVER=dummy timeout 60 xvfb-run -a -s "-screen 0 720x1280x24" \
  "$bin" --data-dir "$out/data" --config "$out/arcadehub.toml" --input "$out/script.txt" --screen 540x960 &
pid=$!
for _ in $(seq 1 100); do
  [ -s "$out/window.png" ] && break
  sleep 0.2
done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
if [ ! -s "$out/window.png" ]; then
  echo "the window produced no screenshot" >&2
  exit 1
fi
echo "window screenshot: $(stat -c %s "$out/window.png") bytes"
