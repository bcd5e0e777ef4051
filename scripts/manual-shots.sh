#!/usr/bin/env bash
# Takes the user manual's pictures of the real windows again (on the simulated
# detector, without a display) and rebuilds the manual PDF from them. Run it
# after a window changed or a new tab page arrived, and commit the pictures:
#   scripts/manual-shots.sh [BUILD_DIR]      (default: build)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-build}
cmake -S "$top" -B "$top/$dir" >/dev/null
cmake --build "$top/$dir" -j2 --target ivra-manual-shots
QT_QPA_PLATFORM=offscreen "$top/$dir/bin/ivra-manual-shots" "$top/docs/manual/images"
cmake --build "$top/$dir" -j2 --target ivra_manual
echo "Manual: $top/$dir/bin/Руководство пользователя Ivra Configuration 05.04.2022.pdf"
