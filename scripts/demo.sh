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
cmake --build "$build" -j2 --target tavrin tavrin_window_shot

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

launch=("$build/bin/tavrin")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  shot "${LC_ALL:-${LANG:-C}}" "$run/window.png"
  echo "No display found: Tavrin runs headless (a picture of its window is in $run/window.png)."
  if command -v xvfb-run >/dev/null; then
    launch=(xvfb-run -a "$build/bin/tavrin")
  else
    export QT_QPA_PLATFORM=offscreen
  fi
  echo "Stop it with Ctrl+C."
fi

echo "Starting Tavrin in $run"
cd "$run"
exec "${launch[@]}"
