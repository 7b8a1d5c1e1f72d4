#!/usr/bin/env bash
# Installs the Debian packages arcadehub needs that are not installed yet (as root, or via sudo).
set -euo pipefail

PACKAGES=(
  cmake ninja-build pkgconf g++ clang libclang-rt-14-dev
  libbox2d-dev libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  nlohmann-json3-dev libcpp-httplib-dev libssl-dev libsqlite3-dev libhowardhinnant-date-dev
  libboost1.81-dev libpq-dev postgresql
  libtomlplusplus-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core ca-certificates xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
