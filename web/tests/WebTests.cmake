# The page's tests: the site built by scripts/web.sh (the fixture web.Site),
# served by web/serve.mjs with the page's headers, in Debian's chromium driven
# by playwright-core (web/tests/package-lock.json, installed by
# scripts/deps.sh --test). The sheets are compared with the desktop's own,
# which sheet_oracle writes.
# The module's pipe and its file messages, natively (they are plain C++).
add_executable(web_tests tests/PageChunksTest.cpp tests/FileMessagesTest.cpp engine/FileMessages.cpp)
target_include_directories(web_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(web_tests PRIVATE order GTest::gtest_main)
newspaper_discover_tests(web_tests web)

find_program(NEWSPAPER_NODE node)
find_program(NEWSPAPER_CHROMIUM chromium)
find_program(NEWSPAPER_CLANG19 clang++-19)
if(NOT NEWSPAPER_NODE OR NOT NEWSPAPER_CHROMIUM OR NOT NEWSPAPER_CLANG19)
  message(WARNING "node, chromium or clang++-19 missing (scripts/deps.sh --test): no web tests")
  return()
endif()

add_executable(sheet_oracle tests/sheet_oracle.cpp)
target_link_libraries(sheet_oracle PRIVATE report order)

set(web_site ${PROJECT_SOURCE_DIR}/build/web/site)
add_test(NAME web.Site COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/web.sh --no-install)
set_tests_properties(web.Site PROPERTIES FIXTURES_SETUP web_site RESOURCE_LOCK web_build)

add_test(NAME web.NumberEdges
         COMMAND ${NEWSPAPER_NODE} --no-warnings ${CMAKE_CURRENT_SOURCE_DIR}/tests/run-wasi.mjs
                 ${PROJECT_SOURCE_DIR}/build/web/web/number_edges.wasm)
set_tests_properties(web.NumberEdges PROPERTIES FIXTURES_REQUIRED web_site)

# One ctest per file of cases: web.<Name> runs tests/<name>.test.mjs.
foreach(name Sheets Form Long Offline Stream)
  string(TOLOWER ${name} file)
  add_test(NAME web.${name}
           COMMAND ${NEWSPAPER_NODE} --test --test-reporter=tap ${CMAKE_CURRENT_SOURCE_DIR}/tests/${file}.test.mjs)
  # A page that never starts leaves playwright waiting: the test ends, failed, within ten minutes.
  set_tests_properties(web.${name} PROPERTIES
    TIMEOUT 600
    FIXTURES_REQUIRED web_site
    ENVIRONMENT "WEB_SITE=${web_site};SHEET_ORACLE=$<TARGET_FILE:sheet_oracle>;CHROMIUM=${NEWSPAPER_CHROMIUM}")
endforeach()

# The page heard through Orca in chromium (the window's screen-reader harness,
# e2e/window/ScreenReader.h); one at a time with the window's Orca tests.
if(TARGET Qt6::Gui)
  add_executable(web_orca_tests
    tests/PageHeardByOrcaTest.cpp
    ${PROJECT_SOURCE_DIR}/e2e/window/AccessibilityBus.cpp
    ${PROJECT_SOURCE_DIR}/e2e/window/DesktopSession.cpp
    ${PROJECT_SOURCE_DIR}/e2e/window/DesktopTest.cpp
    ${PROJECT_SOURCE_DIR}/e2e/window/ScreenReader.cpp)
  target_include_directories(web_orca_tests PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(web_orca_tests PRIVATE Qt6::Gui GTest::gtest)
  target_compile_definitions(web_orca_tests PRIVATE
    NEWSPAPER_PROGRAM="$<TARGET_FILE:newspaper-cost>"
    WEB_SITE="${web_site}"
    WEB_SERVER="${CMAKE_CURRENT_SOURCE_DIR}/serve.mjs")
  newspaper_discover_tests(web_orca_tests web
    PROPERTIES TIMEOUT 180 LABELS e2e FIXTURES_REQUIRED web_site RESOURCE_LOCK screen_reader)
endif()
