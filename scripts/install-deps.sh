#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and runs with.
# Idempotent: only missing packages are installed; apt-get update runs once, and only then.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config git
  # tests and benchmarks; the fuzz targets build with clang and libFuzzer
  googletest libgtest-dev libgmock-dev libbenchmark-dev clang-14 libfuzzer-14-dev
  # benchmark-only: the stored text is compared with RapidJSON (and simdjson's DOM)
  rapidjson-dev
  # base services (simdjson reads records from text)
  libsimdjson-dev nlohmann-json3-dev libfmt-dev uuid-dev libsqlite3-dev
  # geometry
  libpolyclipping-dev libglu1-mesa-dev libcgal-dev libgmp-dev libmpfr-dev libboost-dev
  # robot maps
  liblz4-dev
  # assets (stb only writes screenshots; images decode with libpng and libjpeg-turbo)
  libzip-dev libstb-dev librsvg2-bin libpng-dev libjpeg62-turbo-dev zlib1g-dev
  # text: glyphs, shaping and direction; Latin and Arabic, CJK, colour emoji
  libfreetype-dev libharfbuzz-dev libfribidi-dev fonts-dejavu-core fonts-wqy-microhei fonts-noto-color-emoji
  # rendering
  libepoxy-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libgles-dev libglfw3-dev xvfb xauth
  # Java bridge
  openjdk-17-jdk-headless
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
echo "install-deps: installed ${missing[*]}"
