#!/usr/bin/env bash
# Installs the Debian packages the player and its tests need; quick when they
# are already there. Runs as root or through sudo.
#   tools/setup.sh [--web] [--package] [PACKAGE]...
# --web adds what the web player needs: Emscripten, Chromium for its browser
# tests, and Node.js with npm unless a node and an npm are already there.
# --package adds what the Debian package and the checks of its install need
# (tools/package.sh, tools/check_install.sh).
set -euo pipefail

packages=(build-essential cmake pkg-config libgtest-dev nlohmann-json3-dev libpcre2-dev qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n fonts-dejavu-core graphviz librsvg2-bin man-db)
for arg in "$@"; do
  if [ "$arg" = --package ]; then
    packages+=(dpkg-dev fakeroot file lintian desktop-file-utils appstream libxml2-utils
      shared-mime-info libglib2.0-bin bash-completion imagemagick)
  elif [ "$arg" = --web ]; then
    packages+=(emscripten chromium)
    # A node installed from elsewhere brings its own npm, which Debian's
    # npm package would conflict with.
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm)
  else
    packages+=("$arg")
  fi
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
