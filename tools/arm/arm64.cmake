# 64-bit ARM (Raspberry Pi OS 64-bit, Debian arm64): make deb ARCH=arm64.
set(QUIBBO_DEB_ARCH arm64)
set(QUIBBO_ARM_TRIPLET aarch64-linux-gnu)
set(QUIBBO_ARM_QEMU aarch64)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain.cmake)
