#!/usr/bin/env bash
# Builds the Debian package of the program in build-package/ (release build,
# without the tests) and leaves ivra-configuration_<version>_<arch>.deb in
# the source folder. Install it with: sudo apt install ./ivra-configuration_*.deb
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
"$top/scripts/build.sh" build-package -DCMAKE_BUILD_TYPE=Release -DIVRA_BUILD_TESTS=OFF
(cd "$top/build-package" && cpack -G DEB >/dev/null)
mv "$top"/build-package/ivra-configuration_*.deb "$top/"
ls "$top"/ivra-configuration_*.deb
