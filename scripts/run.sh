#!/usr/bin/env bash
# Sets up, builds and starts Tocsinet from its home directory, build/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
if [ -x build/tocsinet ]; then
  exec build/tocsinet
fi
echo "The tray program is not built yet. The record store tool is ready:"
echo "  build/tocsinet-db --help"
