# 32-bit ARM with hardware floating point (Raspberry Pi OS 32-bit, Debian armhf): make deb
# ARCH=armhf.
set(QUIBBO_DEB_ARCH armhf)
set(QUIBBO_ARM_TRIPLET arm-linux-gnueabihf)
set(QUIBBO_ARM_QEMU arm)
set(CMAKE_SYSTEM_PROCESSOR arm)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain.cmake)
