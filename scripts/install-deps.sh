#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need,
# and any more named as arguments; does nothing when they are all present.
set -euo pipefail
packages=("$@"
          cmake ninja-build g++ ccache pkg-config
          qt6-base-dev qt6-base-private-dev qt6-svg-dev qt6-pdf-dev libgl-dev
          libzip-dev zlib1g-dev libsimdjson-dev libgtest-dev libgmock-dev libbenchmark-dev
          fonts-dejavu-core fonts-noto-cjk qt6-translations-l10n xvfb xauth
          libxml2-utils librsvg2-bin python3-ezdxf poppler-utils locales)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The number writers are also tested under a German locale.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "Generating the de_DE.UTF-8 locale"
  localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
