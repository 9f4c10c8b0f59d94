#!/usr/bin/env bash
# `cpack -G DEB` builds a Debian package whose dependencies come from the libraries
# linked (shlibdeps), holding the installed files, on which lintian reports no error.
#   package_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1
work=$2/package_test
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v dpkg-shlibdeps >/dev/null || { echo "dpkg-shlibdeps not installed: skipped"; exit 0; }

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$work"/tocsinet_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libqt6widgets6 libqt6core6 libgstreamer1.0-0 libc6 qt6-qpa-plugins; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib"
done
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/tocsinet ./usr/bin/tocsinet-db ./usr/share/applications/example.quillfen.Tocsinet.desktop \
         ./usr/share/tocsinet/help/Tocsinet.html ./usr/share/man/man1/tocsinet.1.gz; do
  grep -q " $f\$" <<<"$contents" || fail "package lacks $f"
done
if command -v lintian >/dev/null; then
  lintian "$deb" >"$work/lintian.txt" 2>&1 || true
  cat "$work/lintian.txt"
  ! grep -q "^E:" "$work/lintian.txt" || fail "lintian reports errors"
fi
echo "package test passed"
