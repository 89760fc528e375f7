#!/usr/bin/env bash
# Builds the game for 64-bit Arm Linux with Debian's cross compilers and runs the whole test
# suite on this machine through qemu-user.
#
#   bash scripts/dev/cross-aarch64.sh [--no-install] [--headless] [BUILD_DIR]
#
# The build goes to build-aarch64/ (build-aarch64-headless/ with --headless) unless BUILD_DIR
# is given.
#
# First it installs what it needs (idempotent: the arm64 architecture is added once and
# packages already present are skipped; root or sudo). --no-install skips that step.
# --headless builds the variant without window, GL and audio (VELOCORE_WITH_WINDOW=OFF).
# JOBS sets the build and test parallelism (default: the number of cores).
#
# The offscreen GL tests are left out: under qemu-user Mesa's llvmpipe never finishes a frame
# (its JIT and threads do not get on with the emulator), and softpipe, which does finish, has
# none of the multisampling the quality test looks for, so it fails there on any CPU.
set -euo pipefail
cd "$(dirname "$0")/../.."

install=1
window=ON
build=
for arg in "$@"; do
  case "$arg" in
    --no-install) install=0 ;;
    --headless) window=OFF ;;
    -*) echo "cross-aarch64: unknown option $arg" >&2; exit 2 ;;
    *) build=$arg ;;
  esac
done
# The two variants each in a folder of their own: one configure never reuses the other's cache.
if [ -z "$build" ]; then
  if [ "$window" = ON ]; then build=build-aarch64; else build=build-aarch64-headless; fi
fi
jobs=${JOBS:-$(nproc)}

# Host tools and the libraries for the target. glm, nlohmann-json and RapidJSON are headers with
# architecture-independent CMake files, so the host's (from install-deps.sh) serve both.
host_packages=(g++-aarch64-linux-gnu qemu-user)
target_packages=(
  libbullet-dev
  libsdl2-dev
  libgles-dev libegl-dev libgl1-mesa-dri
  libopenal-dev
  libstb-dev
  zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

if [ "$install" -eq 1 ]; then
  bash scripts/install-deps.sh
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  added=0
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    echo "cross-aarch64: adding the arm64 architecture"
    "${sudo[@]}" dpkg --add-architecture arm64
    added=1
  fi
  missing=()
  for p in "${host_packages[@]}"; do installed "$p" || missing+=("$p"); done
  for p in "${target_packages[@]}"; do installed "$p:arm64" || missing+=("$p:arm64"); done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "cross-aarch64: installing ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
  elif [ "$added" -eq 1 ]; then
    "${sudo[@]}" apt-get update -qq
  else
    echo "cross-aarch64: all packages present"
  fi
fi

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELOCORE_WITH_WINDOW="$window"
log="$build/build.log"
cmake --build "$build" -j"$jobs" 2>&1 | tee "$log"
warnings=$(grep -c 'warning:' "$log" || true)
echo "cross-aarch64: $warnings compiler warnings"

# Emulated, every test is about ten times slower than native, hence the longer timeout.
ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 1500 -E '^((OffscreenRender|DecalRender|DecalRenderInFog|LitPrograms|UiRoundShapes|GlUiRendererTest)\.|MipLevels\.TheChain|windowed_)'
