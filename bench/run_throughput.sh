#!/usr/bin/env bash
# Throughput of Tavrin's TFTP server (its real window, offscreen) against
# tftpd-hpa's in.tftpd on this machine, same client, same file, runs interleaved.
# Prints the median MB/s of each and their ratio, with free and pinned CPUs.
#
#   bench/run_throughput.sh [BUILD_DIR] [RUNS]
# in.tftpd is taken from PATH, else unpacked from the Debian package into a
# temporary folder (apt-get download + dpkg -x; nothing is installed).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
runs=${2:-5}
sizes=(512 1428 8192)

cmake --build "$build" -j2 --target tavrin_bench_server tftp_lockstep_client >/dev/null
client=$build/bin/tftp_lockstep_client
work=$(mktemp -d /tmp/tavrin-bench-XXXXXX)
server_pid=""
tftpd_pid=""
holder_pid=""
cleanup() {
    for pid in $server_pid $tftpd_pid $holder_pid; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

tftpd=$(command -v in.tftpd || true)
if [[ -z $tftpd ]]; then
    # It needs libwrap, which a machine without tftpd-hpa may lack too.
    (cd "$work" && apt-get download tftpd-hpa libwrap0 >/dev/null 2>&1 &&
        for deb in ./*.deb; do dpkg -x "$deb" pkg; done)
    tftpd=$work/pkg/usr/sbin/in.tftpd
    export LD_LIBRARY_PATH=$work/pkg/lib/x86_64-linux-gnu:$work/pkg/usr/lib/x86_64-linux-gnu${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
fi

# in.tftpd drops to nobody: what it serves must be world-readable.
served=$work/served
mkdir -p "$served"
chmod 755 "$work" "$served"
head -c $((16 * 1024 * 1024)) /dev/urandom >"$served/fw.bin"
chmod 644 "$served/fw.bin"


# Tavrin: its input stays open until the script ends.
exec 3< <(exec sleep infinity 2>/dev/null)
holder_pid=$!
QT_QPA_PLATFORM=offscreen "$build/bin/tavrin_bench_server" "$served" <&3 >"$work/port" &
server_pid=$!
for _ in $(seq 50); do [[ -s $work/port ]] && break; sleep 0.1; done
tavrin_port=$(cat "$work/port")

tftpd_port=$("$client" --free-port)
"$tftpd" -L -a "127.0.0.1:$tftpd_port" -s "$served" &
tftpd_pid=$!
sleep 0.3

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

measure() { # placement: free | pinned
    local pin=()
    if [[ $1 == pinned ]]; then
        pin=(taskset -c 0)
        taskset -a -cp 0 "$server_pid" >/dev/null
        taskset -a -cp 0 "$tftpd_pid" >/dev/null
    else
        taskset -a -cp 0-$(($(nproc) - 1)) "$server_pid" >/dev/null
        taskset -a -cp 0-$(($(nproc) - 1)) "$tftpd_pid" >/dev/null
    fi
    for size in "${sizes[@]}"; do
        : >"$work/t"
        : >"$work/h"
        for _ in $(seq "$runs"); do
            "${pin[@]}" "$client" "$tavrin_port" fw.bin "$size" >>"$work/t"
            "${pin[@]}" "$client" "$tftpd_port" fw.bin "$size" >>"$work/h"
        done
        local t h
        [[ -n ${VERBOSE:-} ]] && echo "  raw $1 $size: Tavrin $(tr "\n" " " <"$work/t")/ in.tftpd $(tr "\n" " " <"$work/h")"
        t=$(median <"$work/t")
        h=$(median <"$work/h")
        printf '%-7s %7s %12.1f %12.1f %8.2f\n' "$1" "$size" "$t" "$h" "$(awk -v t="$t" -v h="$h" 'BEGIN { print t / h }')"
    done
}

echo "16 MiB, lock-step client, median of $runs runs (MB/s)"
printf '%-7s %7s %12s %12s %8s\n' placing blksize Tavrin in.tftpd ratio
measure free
measure pinned
