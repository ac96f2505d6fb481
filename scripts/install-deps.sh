#!/usr/bin/env bash
# Installs every Debian 12 package the project needs to build, test and run.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

packages=(
  # toolchain and test/benchmark libraries
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev clang-format-14
  libgtest-dev libgmock-dev libbenchmark-dev
  # JUCE (7.x) with CMake support, juceaide and the LV2 helper
  juce-modules-source juce-tools
  # what JUCE's GUI, audio and plug-in code links on Linux
  libx11-dev libxext-dev libxtst-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev
  libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev libgl-dev
  libflac-dev libvorbis-dev libogg-dev zlib1g-dev libpng-dev libjpeg-dev libcurl4-openssl-dev
  # a fixed font so rendered text looks the same on every machine
  fonts-dejavu-core
  # headless display for GUI tests and the LV2 helper, and a real LV2 host
  xvfb xauth jalv jackd2
  # a real VST3 and LV2 host, run headless by its Lua session tool (ardour7-lua)
  ardour
  # a desktop scaled to 2x for the GUI tests: a window manager, XSETTINGS, and
  # finding and measuring windows
  openbox xsettingsd x11-utils xdotool
  # inspecting renders and audio by hand and in tests
  imagemagick sox python3
  # the Windows build: MinGW-w64 (POSIX threads), zlib for MinGW, the stb image
  # decoders, and Wine to test it
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev libstb-dev wine wine64
  # patching a copy of JUCE's LV2 wrapper at build time; the LV2 test host
  # (lilv) and headless Ardour (ardour7-lua) for the LV2 checks
  patch liblilv-dev lv2-dev ardour
  # making and checking the packages (man-db renders the manual pages as
  # lintian does); NSIS for the Windows installer
  dpkg-dev lintian lilv-utils zip unzip man-db nsis
  # drawing docs/architecture.svg (scripts/make-architecture-diagram.sh)
  graphviz
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
