# Cross-compiling for ARM with Debian's crossbuild-essential compilers, against the target's own
# Debian libraries installed beside the machine's through multiarch (tools/arm.sh). Included by
# arm64.cmake and armhf.cmake, which name the architecture. Programs built here run under
# qemu-user, which ctest and the build use through the emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${QUIBBO_ARM_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${QUIBBO_ARM_TRIPLET}-g++)
# Multiarch: find_package and find_library look in /usr/lib/TRIPLET, never in the machine's own.
set(CMAKE_LIBRARY_ARCHITECTURE ${QUIBBO_ARM_TRIPLET})
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-${QUIBBO_ARM_QEMU}-static)
# pkg-config reads the target's .pc files only; libpq-dev, which cannot stand beside the
# machine's, is unpacked into the build's deps folder, its .pc first.
set(QUIBBO_ARM_DEPS ${CMAKE_CURRENT_LIST_DIR}/../../build-arm/deps-${QUIBBO_DEB_ARCH})
set(ENV{PKG_CONFIG_LIBDIR}
  "${QUIBBO_ARM_DEPS}/pkgconfig:/usr/lib/${QUIBBO_ARM_TRIPLET}/pkgconfig:/usr/share/pkgconfig")
