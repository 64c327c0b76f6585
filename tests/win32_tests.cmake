# The Windows build's tests: every logic suite that needs no Qt, and the win32 backend's own
# tests, cross-built and run under Wine (the build's CMAKE_CROSSCOMPILING_EMULATOR).

# One prefix for the whole run: made and its server started before the first test, the
# server stopped after the last.
add_test(NAME WineStart COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --start)
add_test(NAME WineStop COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --stop)
set_tests_properties(WineStart PROPERTIES FIXTURES_SETUP wine TIMEOUT 300 LABELS wine)
set_tests_properties(WineStop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60 LABELS wine)

# One CTest entry per test program: under Wine each start costs a process of its own, which
# per-test entries would pay for every test. GoogleTest's own summary is read as well as the
# exit code.
function(kestrum_add_wine_tests target)
  add_test(NAME ${target} COMMAND ${target} --gtest_color=no)
  set_tests_properties(${target} PROPERTIES ${ARGN}
    FIXTURES_REQUIRED wine
    FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]")
endfunction()

kestrum_add_test_folder(common LIBS kestrum_common)
kestrum_add_test_folder(daily LIBS kestrum_daily)
kestrum_add_test_folder(main_windows LIBS kestrum_tenday kestrum_daily
  EXCLUDE installed_layout_test.cpp)
# The suites that talk to a loopback server do it through libcurl and cpp-httplib; the
# transport of this build has its own in tests/win32.
kestrum_add_test_folder(tenday LIBS kestrum_tenday kestrum_quote_market nlohmann_json::nlohmann_json
  EXCLUDE http_request_test.cpp quote_list_test.cpp quote_load_status_test.cpp
          quote_load_window_test.cpp quote_proxy_test.cpp raw_http_server.cpp)
kestrum_add_test_folder(win32 LIBS kestrum_win32 kestrum_tenday kestrum_quote_market ws2_32)

# Each program's icon as Windows reads it from the exe, against the committed .ico files and
# the Linux package's icons.
kestrum_add_test_folder(win32_resources LIBS kestrum_win32_gui)
add_dependencies(kestrum_test_win32_resources kestrum_xun kestrum_ri)
target_compile_definitions(kestrum_test_win32_resources PRIVATE
  KESTRUM_XUN="$<TARGET_FILE:kestrum_xun>" KESTRUM_RI="$<TARGET_FILE:kestrum_ri>"
  KESTRUM_WINDOWS_RESOURCES="${PROJECT_SOURCE_DIR}/platform/win32/resources"
  KESTRUM_HICOLOR_ICONS="${PROJECT_SOURCE_DIR}/packaging/linux/icons/hicolor")

# The windows and services of the Windows backend: real windows, so on a display (a virtual
# one when there is none).
file(GLOB KESTRUM_WIN32_GUI_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/win32_gui/*.cpp)
add_executable(kestrum_test_win32_gui ${KESTRUM_WIN32_GUI_TESTS})
target_include_directories(kestrum_test_win32_gui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kestrum_test_win32_gui
  PRIVATE kestrum_win32_gui kestrum_test_support kestrum_charset GTest::gtest_main)
# A prefix of its own: Wine's desktop follows the display of the server that made it, and
# the shared prefix's server runs without one.
set(KESTRUM_WINE_DISPLAY_PREFIX ${CMAKE_BINARY_DIR}/wineprefix-display)
add_test(NAME kestrum_test_win32_gui
  COMMAND ${PROJECT_SOURCE_DIR}/tests/wine/on_display ${KESTRUM_WINE_DISPLAY_PREFIX}
          ${PROJECT_SOURCE_DIR}/scripts/wine-run --prefix ${KESTRUM_WINE_DISPLAY_PREFIX}
          $<TARGET_FILE:kestrum_test_win32_gui> --gtest_color=no)
set_tests_properties(kestrum_test_win32_gui PROPERTIES
  RESOURCE_LOCK wine_display TIMEOUT 300 LABELS wine
  FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]")

# Drives the programs' windows from outside for the black-box runs and scripts/run windows.
add_executable(kestrum_window_probe ${CMAKE_CURRENT_SOURCE_DIR}/wine/window_probe.cpp)
target_compile_definitions(kestrum_window_probe PRIVATE UNICODE _UNICODE NOMINMAX)
target_link_options(kestrum_window_probe PRIVATE -municode)

# Both programs under Wine against the Linux build doing the same (tests/wine/blackbox). The
# Linux build is the default preset's folder; without it the run is skipped.
set(KESTRUM_LINUX_BUILD ${PROJECT_SOURCE_DIR}/build/default CACHE PATH
  "A Linux build of the programs and the quote server, for the black-box comparison")
add_test(NAME WindowsProgramsBlackBox
  COMMAND ${PROJECT_SOURCE_DIR}/tests/wine/blackbox ${CMAKE_BINARY_DIR} ${KESTRUM_LINUX_BUILD})
set_tests_properties(WindowsProgramsBlackBox PROPERTIES
  RESOURCE_LOCK wine_display TIMEOUT 600 LABELS wine SKIP_RETURN_CODE 77)

# The setup program under Wine in a prefix of its own: a silent install for all users and one
# for the current user, both programs started from the program folder, a skin change landing
# in AppData, a read-only unmarked copy, an update, and the silent uninstalls.
add_executable(kestrum_setup_probe ${CMAKE_CURRENT_SOURCE_DIR}/wine/setup_probe.cpp)
target_compile_definitions(kestrum_setup_probe PRIVATE UNICODE _UNICODE NOMINMAX)
target_link_options(kestrum_setup_probe PRIVATE -municode)
target_link_libraries(kestrum_setup_probe PRIVATE ole32 uuid version)
if(TARGET kestrum_windows_downloads)
  add_test(NAME WindowsSetupInstallsAndUninstalls
    COMMAND ${PROJECT_SOURCE_DIR}/tests/wine/setup_install ${CMAKE_BINARY_DIR}
            ${KESTRUM_WINDOWS_SETUP})
  # Alone among the tests with windows: on two cores the black-box run's timed clicks suffer.
  set_tests_properties(WindowsSetupInstallsAndUninstalls PROPERTIES
    RESOURCE_LOCK wine_display TIMEOUT 600 LABELS wine)
endif()
