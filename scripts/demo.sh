#!/usr/bin/env bash
# Installs what is missing, builds Tavrin, and starts it in a throw-away
# folder copied from demo/ (a sample Dranel.ini and a firmware file).
#   scripts/demo.sh           run the demo
#   scripts/demo.sh --shots   write docs/window-en.png and docs/window-fr.png
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVRIN_BUILD_DIR:-$top/build}

"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target tavrin tavrin_window_shot gateway-sim Holvik Pessar tavrin_screenshots

# Qt wants a private runtime folder.
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -w "${XDG_RUNTIME_DIR}" ]; then
  export XDG_RUNTIME_DIR
  XDG_RUNTIME_DIR=$(mktemp -d)
  chmod 700 "$XDG_RUNTIME_DIR"
fi

shot() { # shot LOCALE FILE: a picture of the window in that language
  LC_ALL=$1 QT_QPA_PLATFORM=offscreen "$build/bin/tavrin_window_shot" "$2"
}

if [ "${1:-}" = "--shots" ]; then
  shot en_US.UTF-8 "$top/docs/window-en.png"
  shot fr_FR.UTF-8 "$top/docs/window-fr.png"
  echo "Wrote docs/window-en.png and docs/window-fr.png"
  exit 0
fi

run=$build/demo-run
rm -rf "$run"
mkdir -p "$run"
cp -r "$top/demo/." "$run/"

# UDP port 69 needs root or the cap_net_bind_service capability.
if [ "$(id -u)" -ne 0 ] && [ -z "${TAVRIN_TFTP_PORT:-}" ] &&
   ! { command -v getcap >/dev/null && getcap "$build/bin/tavrin" | grep -q cap_net_bind_service; }; then
  export TAVRIN_TFTP_PORT=6969
  echo "Not root: the TFTP server listens on UDP port $TAVRIN_TFTP_PORT instead of 69 (see README)."
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  # Nobody can press Download here: a driver presses it, against a simulator of its own.
  echo "No display found: a whole reload runs headless against the gateway simulator;"
  echo "pictures of each step go to $run/pictures."
  exec "$build/screenshots/tavrin" "$run/pictures"
fi

# The gateway simulator plays the gateway that the demo's Dranel.ini points at
# (127.0.0.1:2323) and fetches the firmware from Tavrin's TFTP port.
"$build/bin/gateway-sim" --port 2323 --tftp-port "${TAVRIN_TFTP_PORT:-69}" >"$run/gateway.log" 2>&1 &
sim=$!
trap 'kill "$sim" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  grep -q '^LISTENING' "$run/gateway.log" && break
  kill -0 "$sim" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q '^LISTENING' "$run/gateway.log"; then
  cat "$run/gateway.log" >&2
  echo "The gateway simulator did not start (is TCP port 2323 taken?)." >&2
  exit 1
fi
tail -n +1 -f --pid="$sim" "$run/gateway.log" | sed -u 's/^/gateway | /' &
echo "Gateway simulator on 127.0.0.1:2323; its events show as 'gateway | ...'."
echo "Starting Tavrin in $run: press Download."
cd "$run"
"$build/bin/tavrin" || true
