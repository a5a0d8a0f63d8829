# Set-up of a cross build for Windows (cmake/mingw-w64-x86_64.cmake): the
# tests are GoogleTest executables for Windows, built from Debian's googletest
# sources with the same compiler, and ctest runs them through Wine.

# A static Qt for Windows, built by scripts/qt-windows.sh, which prints its
# prefix. Without one only the engine and the sheet writer are built. Its
# packages are searched only inside that prefix and the MinGW sysroot; its
# code generators (moc, rcc) are the host's Qt tools of the same version.
set(NEWSPAPER_QT_WINDOWS "" CACHE PATH "Prefix of a static Qt for Windows (scripts/qt-windows.sh)")
if(NEWSPAPER_QT_WINDOWS)
  if(NOT EXISTS ${NEWSPAPER_QT_WINDOWS}/lib/cmake/Qt6/Qt6Config.cmake)
    message(FATAL_ERROR "No Qt for Windows in ${NEWSPAPER_QT_WINDOWS} (scripts/qt-windows.sh builds it)")
  endif()
  list(APPEND CMAKE_FIND_ROOT_PATH ${NEWSPAPER_QT_WINDOWS})
  list(APPEND CMAKE_PREFIX_PATH ${NEWSPAPER_QT_WINDOWS})
  set(QT_HOST_PATH /usr CACHE PATH "The host Qt whose tools the Windows build runs")
  file(GLOB host_info /usr/lib/*/cmake/Qt6HostInfo)
  if(NOT host_info)
    message(FATAL_ERROR "The host's Qt tools are missing (apt-get install qt6-base-dev qt6-base-dev-tools)")
  endif()
  list(GET host_info 0 host_info)
  get_filename_component(host_cmake_dir ${host_info} DIRECTORY)
  set(QT_HOST_PATH_CMAKE_DIR ${host_cmake_dir} CACHE PATH "The host Qt's CMake packages")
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
