# What every test program shares: how its cases are named in ctest and where
# the golden cost sheet lies.
include(GoogleTest)

# The cost sheet of the window's start values, byte for byte
# (report/tests/make_default_report.py writes it).
set(NEWSPAPER_GOLDEN_REPORT ${PROJECT_SOURCE_DIR}/report/tests/default_report.htm)

# newspaper_discover_tests(<target> <prefix> [gtest_discover_tests options])
#
# Registers the GoogleTest cases of <target> as <prefix>.<Suite>.<Case>. The
# prefix is the folder of the code under test, with dots for slashes
# ("cost", "ui", "e2e.window"); tests added by hand follow the same scheme.
# A case of a table keeps GoogleTest's own name (its index or the name its
# table gives it): a printed parameter may hold blanks, quotes or an address
# that differs from run to run. Cases are listed when ctest runs, so a build
# never runs a test program.
#
# Listing a program's cases may take NEWSPAPER_DISCOVERY_TIMEOUT seconds (a
# target's own DISCOVERY_TIMEOUT wins): an emulator such as Wine starts far
# more slowly than a native program, above all on a loaded machine.
if(NOT DEFINED NEWSPAPER_DISCOVERY_TIMEOUT)
  set(NEWSPAPER_DISCOVERY_TIMEOUT 5)
endif()
function(newspaper_discover_tests target prefix)
  gtest_discover_tests(${target} TEST_PREFIX "${prefix}." NO_PRETTY_VALUES DISCOVERY_MODE PRE_TEST
                       DISCOVERY_TIMEOUT ${NEWSPAPER_DISCOVERY_TIMEOUT} ${ARGN})
endfunction()

# Gives <target> the path of the golden sheet as NEWSPAPER_GOLDEN_REPORT.
function(newspaper_use_golden_report target)
  target_compile_definitions(${target} PRIVATE NEWSPAPER_GOLDEN_REPORT="${NEWSPAPER_GOLDEN_REPORT}")
endfunction()
