# Cross build for 64-bit Arm Linux with Debian's cross compilers and the :arm64 packages
# (scripts/dev/cross-aarch64.sh installs both):
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
# Tests and the CLI test run the aarch64 binaries through qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(triple aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)

# Libraries and headers come from the arm64 packages. "/" stays in the list because glm's,
# nlohmann_json's and RapidJSON's CMake package files are architecture-independent and live
# under /usr/share and /usr/lib/cmake, outside the arm64 paths.
set(CMAKE_FIND_ROOT_PATH /usr/${triple} /usr/lib/${triple} /)
set(CMAKE_LIBRARY_ARCHITECTURE ${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must read the arm64 .pc files only, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${triple}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# qemu-user with / as its library root: the loader and libc are then the arm64 packages' own
# (/lib/ld-linux-aarch64.so.1, /usr/lib/aarch64-linux-gnu), the same build as every other arm64
# library there. The cross sysroot's (/usr/aarch64-linux-gnu) is for linking only: its loader
# with the packages' libc makes every fork() and new thread spin for ever under emulation.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
