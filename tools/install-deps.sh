#!/bin/sh
# Installs what Dravik needs to build, run and test on Debian 12 (run as root).
set -e
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends \
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config \
  qt6-base-dev libgl-dev libsqlite3-dev \
  libgtest-dev libgmock-dev libbenchmark-dev \
  fonts-liberation2 fonts-dejavu-core \
  libxcb1-dev \
  xvfb x11-utils xdotool openbox icewm fluxbox >/dev/null
