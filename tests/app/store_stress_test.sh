#!/usr/bin/env bash
# Several programs on one reminders file at once: three tocsinet-db add loops, a compress
# loop and an update loop, while the tray host fires the reminders; then add loops whose
# adds are ended by SIGTERM at random moments. Every add that was acknowledged (exit 0 and
# its record number printed) must be in the file exactly once, after the host's exit
# compaction too, and every reminder must have fired (each is due all day).
# Usage: store_stress_test.sh BUILD_DIR [ADDS_PER_WRITER]
set -uo pipefail
build=$1
adds=${2:-120}
work=$(mktemp -d)
host=""
cleanup() {
    [ -n "$host" ] && kill -KILL "$host" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

home=$work/home
mkdir -p "$home" "$work/runtime" && chmod 700 "$work/runtime"
cp "$build/tocsinet" "$build/tocsinet-db" "$home/"
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=offscreen
export TOCSINET_MESSAGES_TO_STDERR=1 TOCSINET_HOME=$home
export GST_PLUGIN_FEATURE_RANK="pulsesink:NONE,alsasink:NONE,pipewiresink:NONE,jackaudiosink:NONE"
db=$home/Tocsinet.db
tool=$home/tocsinet-db
printf '[GENERAL]\nSleepInterval=1\n' >"$home/Tocsinet.ini"
"$tool" create "$db" --reminders || exit 1

fail() { echo "FAIL: $*"; exit 1; }

# The host, and its pid (the process started with --deskbar from our home).
"$home/tocsinet" >"$work/tocsinet.out" 2>&1 || fail "tocsinet did not start"
for _ in $(seq 50); do
    for proc in /proc/[0-9]*; do
        if { tr "\0" " " <"$proc/cmdline"; } 2>/dev/null | grep -q "^$home/tocsinet --deskbar"; then
            host=${proc#/proc/}
        fi
    done
    [ -n "$host" ] && break
    sleep 0.1
done
[ -n "$host" ] || fail "no tray host"

# One writer: adds "NAME-i" and logs each acknowledged one; with kill, every add may be
# ended by SIGTERM after a random pause.
writer() {
    local name=$1 kill=${2:-}
    for i in $(seq "$adds"); do
        if [ -n "$kill" ]; then
            "$tool" add "$db" --daily 00:00 "$name-$i" >"$work/$name.last" 2>/dev/null &
            local pid=$!
            sleep "0.00$((RANDOM % 9))"
            kill -TERM "$pid" 2>/dev/null
            wait "$pid" && grep -qE '^[0-9]+$' "$work/$name.last" && echo "$name-$i" >>"$work/acked"
        else
            "$tool" add "$db" --daily 00:00 "$name-$i" >"$work/$name.last" 2>>"$work/errors" &&
                grep -qE '^[0-9]+$' "$work/$name.last" && echo "$name-$i" >>"$work/acked"
        fi
    done
}

start=$(date +%s.%N)
: >"$work/acked"
writer a & wa=$!
writer b & wb=$!
writer c & wc=$!
(while kill -0 $wa 2>/dev/null; do "$tool" compress "$db" >/dev/null 2>>"$work/errors"; sleep 0.05; done) & compressor=$!
(while kill -0 $wa 2>/dev/null; do "$tool" update "$db" "Time = 0" >/dev/null 2>>"$work/updates"; sleep 0.02; done) & updater=$!
wait $wa $wb $wc $compressor $updater
loops=$(date +%s.%N)

# SIGTERM during add loops.
writer t1 kill & k1=$!
writer t2 kill & k2=$!
wait $k1 $k2

acked=$(wc -l <"$work/acked")
# Each one is due all day: the host fires every one within a few checks.
for _ in $(seq 100); do
    unfired=$("$tool" export "$db" --where "LastDayDone = 0" | wc -l)
    [ "$unfired" -eq 0 ] && break
    sleep 0.1
done
"$home/tocsinet" --quit >/dev/null 2>&1
for _ in $(seq 100); do kill -0 "$host" 2>/dev/null || break; sleep 0.1; done
kill -0 "$host" 2>/dev/null && fail "the host did not end"
host=""

"$tool" list "$db" | cut -f3 | sort >"$work/listed"
sort "$work/acked" >"$work/acked.sorted"
missing=$(comm -23 "$work/acked.sorted" "$work/listed" | wc -l)
doubled=$(uniq -d "$work/listed" | wc -l)
present=$(wc -l <"$work/listed")
slots=$("$tool" info "$db" | sed -n 's/^records: //p')
end=$(date +%s.%N)
echo "acknowledged adds: $acked (of $((5 * adds)) tried, SIGTERM ends some), present: $present," \
     "missing: $missing, doubled: $doubled, unfired: $unfired, slots after the exit compaction: $slots," \
     "loops $(awk "BEGIN{print $loops - $start}") s, all $(awk "BEGIN{print $end - $start}") s"
[ "$acked" -ge $((3 * adds)) ] || fail "adds without a SIGTERM failed: $(sort -u "$work/errors" | head -3)"
[ "$missing" -eq 0 ] || fail "acknowledged reminders lost: $(comm -23 "$work/acked.sorted" "$work/listed" | head -5)"
[ "$doubled" -eq 0 ] || fail "reminders twice: $(uniq -d "$work/listed" | head -5)"
[ "$unfired" -eq 0 ] || fail "$unfired reminders never fired"
[ "$slots" -eq "$present" ] || fail "the exit compaction left $slots slots for $present reminders"
echo "PASS"
