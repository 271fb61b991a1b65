#!/usr/bin/env bash
# Release check of the Debian package, on a machine you may change (as root):
# installs the package, makes a throw-away user, starts the installed program
# as that user through the menu entry's command with the demo files in
# ~/Tavrin, presses Download on a virtual display, and has the gateway
# simulator fetch the firmware from UDP port 69. Removes the package and the
# user again, whatever happens.
#   packaging/check-deb.sh BUILD_DIR    (after cpack; needs Xvfb and xdotool)
set -euo pipefail
build=$(cd "${1:?usage: check-deb.sh BUILD_DIR}" && pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
deb=$(ls "$build"/tavrin_*.deb | head -n 1)
user=tavrincheck
work=$(mktemp -d)
pids=()

say() { echo "check-deb: $*"; }
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  dpkg -P tavrin >/dev/null 2>&1 || true
  userdel -r "$user" 2>/dev/null || true
  rm -rf "$work" "${runtime:-}" "/tmp/runtime-$user"
}
trap cleanup EXIT
fail() { say "FAILED: $*"; exit 1; }

if id "$user" >/dev/null 2>&1; then fail "user $user exists already"; fi
apt-get install -y "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "install"; }
say "installed $(dpkg-query -W -f='${Package} ${Version}' tavrin)"
getcap /usr/lib/tavrin/tavrin | grep -q cap_net_bind_service || fail "no capability on the program"
say "$(getcap /usr/lib/tavrin/tavrin)"

useradd -m "$user"
home=$(getent passwd "$user" | cut -d: -f6)

"$build/bin/gateway-sim" --port 0 --tftp-port 69 --save-dir "$work" --once >"$work/sim.log" 2>&1 &
sim=$!
pids+=("$sim")
for _ in $(seq 50); do grep -q '^LISTENING' "$work/sim.log" && break; sleep 0.1; done
port=$(awk '/^LISTENING/ {print $3}' "$work/sim.log")
[ -n "$port" ] || fail "the gateway simulator did not start"

mkdir -p "$home/Tavrin"
cp "$top/demo/firmware.bin" "$home/Tavrin/"
sed "s/^Port=.*/Port=$port/" "$top/demo/Dranel.ini" >"$home/Tavrin/Dranel.ini"
chown -R "$user:" "$home/Tavrin"

display=
for n in $(seq 90 99); do [ -e "/tmp/.X11-unix/X$n" ] || { display=$n; break; }; done
[ -n "$display" ] || fail "no free display number"
Xvfb ":$display" -screen 0 800x600x24 -nolisten tcp -ac >/dev/null 2>&1 &
pids+=("$!")
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
# The user's own runtime folder, outside $work, which only root may enter.
runtime=$(mktemp -d)
chown "$user" "$runtime"

command=$(sed -n 's/^Exec=//p' /usr/share/applications/tavrin.desktop)
say "menu command: $command"
runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 DISPLAY=":$display" \
  XDG_RUNTIME_DIR="$runtime" sh -c "cd && exec $command" >"$work/tavrin.log" 2>&1 &
pids+=("$!")
export DISPLAY=":$display"
window=$(timeout 20 xdotool search --sync --name '^Tavrin$' | head -n 1) || fail "no window"
program=$(pgrep -u "$user" -n) || fail "the program is not running"
say "window up: pid $program, user $(ps -o user= -p "$program"), folder $(readlink "/proc/$program/cwd")"
ss -ulpn 'sport = :69' | grep -q "pid=$program," || fail "the program does not hold UDP port 69"
xdotool windowfocus --sync "$window" key Return

wait "$sim" || { cat "$work/sim.log"; fail "the gateway did not get the firmware"; }
grep '^LOAD DONE' "$work/sim.log"
[ "$(sha256sum <"$work/firmware.bin")" = "$(sha256sum <"$top/demo/firmware.bin")" ] || fail "other bytes arrived"

# The completion box, then Escape: the program ends by itself.
for box in $(xdotool search --name '^tavrin$'); do xdotool windowfocus "$box" key Return 2>/dev/null || true; done
sleep 0.5
xdotool windowfocus --sync "$window" key Escape
for _ in $(seq 50); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program" 2>/dev/null && fail "the program did not end"
say "PASSED: firmware served from port 69 by the installed program as $user, without root"
