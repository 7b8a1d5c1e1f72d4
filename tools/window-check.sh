#!/usr/bin/env bash
# Plays the hub in a real window under Xvfb: a first start signs in and reaches the games, the
# Avoid Box tile fades into the game, a tap starts the run and the held pointer steers; checks the
# screenshot and the scene the window shows, and that the run ends with its script.
set -euo pipefail
bin=${1:-build/arcadehub}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# A fresh install first signs in (Continue with Facebook, then the simulated account), passes
# the welcome panel and the permission request, then opens Avoid Box from its tile. The buttons
# are tapped by name; the run's own taps are pixels of the 540x960 window.
cat >"$out/script.txt" <<SCRIPT
wait 2
tap SocialLoginButton
wait 0.5
tap SocialContinueButton
wait 3
tap IntroContinueButton
wait 0.5
tap PermissionAllow
wait 0.5
tap AvoidBoxButton
wait 1.5
tap 270 300
press 270 200
wait 1.5
move 120 200
wait 1
screenshot $out/window.png
dump $out/scene.json
SCRIPT
unset SDL_VIDEODRIVER SDL_AUDIODRIVER
SDL_AUDIODRIVER=dummy timeout 60 xvfb-run -a -s "-screen 0 720x1280x24" \
  "$bin" --data-dir "$out/data" --config "$out/arcadehub.toml" --input "$out/script.txt" --screen 540x960 \
  >"$out/log" 2>&1 &
pid=$!
for _ in $(seq 1 150); do
  [ -s "$out/scene.json" ] && break
  sleep 0.2
done
# The run ends by itself when its script does.
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "the window run did not end with its script" >&2
  exit 1
fi
wait "$pid" 2>/dev/null || true
if [ ! -s "$out/window.png" ] || [ ! -s "$out/scene.json" ]; then
  echo "the window produced no screenshot or scene dump; its log:" >&2
  tail -n 20 "$out/log" >&2
  exit 1
fi
if ! grep -q '"scene": "AvoidBox"' "$out/scene.json"; then
  echo "the Avoid Box button did not open the game" >&2
  exit 1
fi
echo "window check: Hub -> AvoidBox, screenshot $(stat -c %s "$out/window.png") bytes"
