#!/usr/bin/env bash
# The installed program as a new user meets it: `cmake --install` into a temporary prefix
# holds the files an installed desktop program has, they pass their validators (where
# installed), and the installed copy started with a fresh HOME makes its home in
# ~/.local/share/Tocsinet, turns on its autostart entry (saying so once), fires a
# reminder from there, and `--autostart off` removes the entry.
#   install_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1
work=$2/install_test
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
id=example.quillfen.Tocsinet
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/tocsinet bin/tocsinet-db share/tocsinet/help/Tocsinet.html \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg \
         share/man/man1/tocsinet.1.gz share/man/man1/tocsinet-db.1.gz \
         share/doc/tocsinet/copyright share/doc/tocsinet/changelog.gz; do
  [ -f "$prefix/$f" ] || fail "missing $f"
done
for size in 16 22 24 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$png" ] || fail "missing ${size}px icon"
  # PNG header: width and height at bytes 16..23, big-endian.
  dims=$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ')
  side=" 0 0 $((size >> 8)) $((size & 255))"
  [ "$dims" = "$side$side" ] || fail "${size}px icon is $dims"
done

# Validators, each where it is installed.
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$prefix/share/applications/$id.desktop" 2>&1) || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate: $out"
  echo "desktop-file-validate: no output"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
fi
if command -v man >/dev/null; then
  for page in tocsinet tocsinet-db; do
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$out" ] || fail "man -l $page: $out"
  done
  echo "man -l --warnings: no warnings"
fi

# The installed copy with a fresh HOME, a runtime directory of its own, no tray.
export HOME=$work/home XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=offscreen
export TOCSINET_MESSAGES_TO_STDERR=1
export GST_PLUGIN_FEATURE_RANK=pulsesink:NONE,alsasink:NONE,pipewiresink:NONE,jackaudiosink:NONE,osssink:NONE,oss4sink:NONE,openalsink:NONE
unset XDG_DATA_HOME XDG_CONFIG_HOME TOCSINET_HOME
mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
cd "$work"
home=$HOME/.local/share/Tocsinet
entry=$HOME/.config/autostart/$id.desktop
starter=
cleanup() {
  [ -z "$starter" ] || kill "$starter" 2>/dev/null || true
  "$prefix/bin/tocsinet" --quit >/dev/null 2>&1 || true
}
trap cleanup EXIT

"$prefix/bin/tocsinet-db" add --daily 00:00 "Installed" >/dev/null || fail "tocsinet-db add without FILE"
[ -f "$home/Tocsinet.db" ] || fail "tocsinet-db made no home"
# The first start's message is a real box here, which nobody answers: the icon is up and
# the reminder fires while it waits.
env -u TOCSINET_MESSAGES_TO_STDERR "$prefix/bin/tocsinet" 2>"$work/first.err" &
starter=$!
today=$(date +%-d)
for _ in $(seq 100); do
  fired=$("$prefix/bin/tocsinet-db" export "$home/Tocsinet.db" --delimiter ' ' | awk '{print $NF}')
  [ "$fired" = "$today" ] && break
  sleep 0.1
done
[ "$fired" = "$today" ] || fail "the reminder did not fire from the new home while the first start's message waited ($fired)"
kill -0 "$starter" 2>/dev/null || fail "the first start said nothing: $(cat "$work/first.err")"
kill "$starter"
wait "$starter" 2>/dev/null || true
starter=
[ "$(stat -c %a "$home")" = 700 ] || fail "home mode $(stat -c %a "$home")"
for f in Tocsinet.db Tocsinet.ini; do
  [ "$(stat -c %a "$home/$f")" = 600 ] || fail "$f mode"
done
grep -qx "Exec=$(readlink -f "$prefix/bin/tocsinet")" "$entry" || fail "autostart entry: $(cat "$entry" 2>&1)"
"$prefix/bin/tocsinet" --quit || fail "--quit"

# What the first start says, from a home whose settings are made anew.
rm "$home/Tocsinet.ini" "$entry"
"$prefix/bin/tocsinet" 2>"$work/first.err" || fail "first start"
grep -q "start whenever you log in" "$work/first.err" || fail "the first start did not say so: $(cat "$work/first.err")"
[ -e "$entry" ] || fail "no autostart entry"
"$prefix/bin/tocsinet" --quit || fail "--quit"
"$prefix/bin/tocsinet" 2>"$work/second.err" || fail "second start"
! grep -q "log in" "$work/second.err" || fail "said it twice"
"$prefix/bin/tocsinet" --autostart off || fail "--autostart off"
[ ! -e "$entry" ] || fail "the entry is still there"
"$prefix/bin/tocsinet" --quit
"$prefix/bin/tocsinet" 2>"$work/third.err"
[ ! -e "$entry" ] || fail "autostart came back on by itself"
echo "install test passed"
