#!/usr/bin/env bash
# Installs the Debian packages the build, the program, the tests and the
# benchmarks need, on a bare Debian 12. Only what is missing is installed;
# apt-get runs through sudo when not root. scripts/fresh-root-test proves the
# list complete on a bare root.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qtbase5-dev libqt5serialport5-dev libqt5charts5-dev libqt5charts5 qttools5-dev qttools5-dev-tools
  libxlsxwriter-dev zlib1g-dev libmodbus-dev
  fonts-croscore qttranslations5-l10n xvfb xauth
  python3 python3-openpyxl srecord
  libreoffice-calc-nogui
  postgresql libqt5sql5-psql libqt5sql5-sqlite poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
