#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and this machine lacks.
set -euo pipefail

# libcurl: the plug-in's online version check; ncurses: the host's options dialog in the terminal; tmux
# drives that dialog in its test; clang-tidy and clang-format 14: scripts/tidy.sh and scripts/format.sh.
packages=(cmake ninja-build g++ clang libgtest-dev libgmock-dev libbenchmark-dev libxml2-dev pkg-config
          libcurl4-openssl-dev libncurses-dev tmux clang-tidy-14 clang-format-14)
# The x86 build of the engine library, the runner and their tests: GCC's multilib and Debian's i386
# libraries, which need the i386 architecture in dpkg.
add_i386=false
if [ "$(dpkg --print-architecture)" = amd64 ]; then
  packages+=(g++-multilib libxml2-dev:i386 libgtest-dev:i386 libgmock-dev:i386 libcurl4-openssl-dev:i386
            libncurses-dev:i386)
  dpkg --print-foreign-architectures | grep -qx i386 || add_i386=true
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# The smoke run over real Pascal code reads Free Pascal's sources (a virtual package name).
[ -d /usr/share/fpcsrc ] || missing+=(fpc-source)

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  if $add_i386; then "${sudo_cmd[@]}" dpkg --add-architecture i386; fi
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
