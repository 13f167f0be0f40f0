#!/usr/bin/env bash
# Installs the Debian packages the project needs; does nothing when all of them are present.
set -euo pipefail

packages=(cmake ninja-build g++ qt6-base-dev qt6-svg-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core libsodium-dev xvfb xauth xdotool imagemagick x11-apps x11-utils ccache clang
  libclang-rt-14-dev clang-format python3 libxkbcommon-dev pkg-config
  dpkg-dev lintian librsvg2-bin xdg-utils libglib2.0-bin man-db desktop-file-utils shared-mime-info
  poppler-utils libdeflate-dev zlib1g-dev pngcheck python3-pil libboost-dev openbox)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
