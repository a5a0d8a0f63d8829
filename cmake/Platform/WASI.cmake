# WASI as the engine for the browser uses it (cmake/wasm32-wasi.cmake): a
# module is one .wasm file, with no shared libraries.
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set_property(GLOBAL PROPERTY TARGET_SUPPORTS_SHARED_LIBS FALSE)
