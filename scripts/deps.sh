#!/usr/bin/env bash
# Installs the Debian 12 packages Tocsinet needs to build and run; with --test also what
# the tests, fuzzers, screenshots and package checks need.
# Idempotent and quiet when everything is already there; uses sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-svg-dev qt6-qpa-plugins qt6-wayland
  libgl-dev libxkbcommon-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-tools
  libical-dev vdirsyncer
  libsqlite3-dev sqlite3
)
test_packages=(
  clang libclang-rt-14-dev clang-format
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth trayer openbox x11-utils xdotool imagemagick poppler-utils
  qt6-gtk-platformtheme gnome-themes-extra
  fonts-dejavu-core
  dbus-daemon dbus-x11 dunst weston
  radicale khal python3-icalendar
  desktop-file-utils appstream lintian man-db groff-base dpkg-dev file
)
[ "${1:-}" = "--test" ] && packages+=("${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
