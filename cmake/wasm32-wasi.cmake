# The engine for the browser: Debian's clang 19 and lld for wasm32 with
# wasi-libc and libc++ for wasm32, no threads and no exceptions. The module is
# a WASI reactor: it has no main, the page calls the functions it exports.
set(CMAKE_SYSTEM_NAME WASI)
# Its platform file lies beside this one (cmake/Platform/WASI.cmake).
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_CXX_COMPILER clang++-19)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# wasi-libc and libc++ for wasm32 lie under /usr/include/wasm32-wasi and
# /usr/lib/wasm32-wasi, where clang looks for them below this root.
set(CMAKE_SYSROOT /usr)
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions")
# Nothing of the build machine's own libraries or packages is taken.
set(CMAKE_FIND_ROOT_PATH /usr/lib/wasm32-wasi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
