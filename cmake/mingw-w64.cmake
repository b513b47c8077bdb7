# Cross-building for 64-bit Windows on Debian with MinGW-w64, posix thread model (std::thread,
# std::mutex and <filesystem> need it). Dependencies built by scripts/build-win-deps are found
# under VANTREL_WIN_DEPS (default: $HOME/.cache/vantrel-win), Qt of scripts/build-win-qt under
# VANTREL_WIN_QT (default: $HOME/.cache/vantrel-win-qt).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VANTREL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VANTREL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VANTREL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VANTREL_MINGW_TRIPLE}-windres)

# On Windows GCC takes every function as bound to its own definition, also a template's inline
# copy that the linker may swap for another translation unit's, and its interprocedural register
# allocation then lets callers keep values in registers their own copy leaves alone. Qt compiles
# much of itself with other options than ours (without exceptions, for one), so the copy the
# linker keeps can clobber what the other copies' callers rely on: Qt's random generator crashed
# the window tests that way, in std::mt19937's refill. Every Windows build here, Qt's included,
# goes without it.
set(CMAKE_C_FLAGS_INIT "-fno-ipa-ra")
set(CMAKE_CXX_FLAGS_INIT "-fno-ipa-ra")

if(NOT VANTREL_WIN_DEPS)
  if(DEFINED ENV{VANTREL_WIN_DEPS})
    set(VANTREL_WIN_DEPS $ENV{VANTREL_WIN_DEPS})
  else()
    set(VANTREL_WIN_DEPS $ENV{HOME}/.cache/vantrel-win)
  endif()
endif()
set(VANTREL_WIN_DEPS ${VANTREL_WIN_DEPS} CACHE PATH "Prefix of the MinGW builds of libsodium and GoogleTest")

# The static Qt of scripts/build-win-qt, for the desktop program.
if(NOT VANTREL_WIN_QT)
  if(DEFINED ENV{VANTREL_WIN_QT})
    set(VANTREL_WIN_QT $ENV{VANTREL_WIN_QT})
  else()
    set(VANTREL_WIN_QT $ENV{HOME}/.cache/vantrel-win-qt)
  endif()
endif()
set(VANTREL_WIN_QT ${VANTREL_WIN_QT} CACHE PATH "Prefix of the MinGW build of Qt")

set(CMAKE_FIND_ROOT_PATH /usr/${VANTREL_MINGW_TRIPLE} ${VANTREL_WIN_DEPS} ${VANTREL_WIN_QT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the cross prefix's .pc files, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} ${VANTREL_WIN_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The tests run the .exe files through Wine.
find_program(VANTREL_WINE NAMES wine)
if(VANTREL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VANTREL_WINE})
endif()
