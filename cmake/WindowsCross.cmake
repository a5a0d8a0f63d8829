# Set-up of a cross build for Windows (cmake/mingw-w64-x86_64.cmake): the
# tests are GoogleTest executables for Windows, built from Debian's googletest
# sources with the same compiler, and ctest runs them through Wine.

# Without a Qt for Windows there is nothing for moc or rcc to do.
if(NOT Qt6_FOUND)
  set(CMAKE_AUTOMOC OFF)
  set(CMAKE_AUTORCC OFF)
endif()

# Wine runs the test programs, headless, in a prefix of its own.
find_program(NEWSPAPER_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(NOT NEWSPAPER_WINE64)
  message(FATAL_ERROR "wine64 not found: it runs the Windows tests (apt-get install wine64)")
endif()
set(NEWSPAPER_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run
  @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
# Listing the tests needs Wine; do it when ctest runs, not while building.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
set(NEWSPAPER_DISCOVERY_TIMEOUT 120)

if(NEWSPAPER_TESTS)
  set(NEWSPAPER_GTEST_SOURCE /usr/src/googletest CACHE PATH
      "GoogleTest source tree, built with the cross compiler")
  if(NOT EXISTS ${NEWSPAPER_GTEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${NEWSPAPER_GTEST_SOURCE} (apt-get install googletest)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${NEWSPAPER_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # GoogleTest's own build names its libraries GTest::gtest, GTest::gmock
  # and so on, as the host's find_package(GTest) does.
endif()
