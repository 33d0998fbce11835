#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with. Idempotent:
# it touches apt only when something is missing.
set -euo pipefail

PACKAGES=(
  cmake g++ ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libmsgpack-cxx-dev libfmt-dev libssl-dev
  libcurl4-openssl-dev libsqlite3-dev libzip-dev libfribidi-dev libenet-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  fonts-noto-core fonts-dejavu-core
  libcpp-httplib-dev xvfb xauth
  python3 python3-msgpack sqlite3 ccache
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=()
if [ "$(id -u)" -ne 0 ]; then SUDO=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
