#!/usr/bin/env bash
# Installs the Debian packages that building and testing quorvel need, and any
# further packages named as arguments, when they are missing.
set -euo pipefail

# zstd and gzip make the compressed inputs of the tests and benchmarks.
packages=(g++ make cmake pkg-config libpcre2-dev libre2-dev libzstd-dev zlib1g-dev libgtest-dev
  libbenchmark-dev zstd gzip util-linux strace "$@")

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
