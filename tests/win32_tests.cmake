# The Windows build's tests: every logic suite that needs no Qt, and the win32 backend's own
# tests, cross-built and run under Wine (the build's CMAKE_CROSSCOMPILING_EMULATOR).

# One prefix for the whole run: made and its server started before the first test, the
# server stopped after the last.
add_test(NAME WineStart COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --start)
add_test(NAME WineStop COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --stop)
set_tests_properties(WineStart PROPERTIES FIXTURES_SETUP wine TIMEOUT 300 LABELS wine)
set_tests_properties(WineStop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60 LABELS wine)

# Wine is a Chinese Windows (code page 936, what the users run) or an English one (1252)
# after the Unix locale (scripts/setup makes zh_CN.UTF-8). The logic suites run as the users'
# Windows; what meets the Windows API's texts, fonts and windows runs as both.
# KESTRUM_WINE_CODE_PAGE tells a test which one it was started under.
function(kestrum_wine_code_page_environment code_page out)
  if(code_page EQUAL 936)
    set(locale zh_CN.UTF-8)
  else()
    set(locale C.UTF-8)
  endif()
  set(${out} "LC_ALL=set:${locale};KESTRUM_WINE_CODE_PAGE=set:${code_page}" PARENT_SCOPE)
endfunction()
set(KESTRUM_WINE_CODE_PAGES 936 1252)
set(KESTRUM_WINE_TESTS_UNDER_BOTH kestrum_test_win32)

# One CTest entry per test program: under Wine each start costs a process of its own, which
# per-test entries would pay for every test. GoogleTest's own summary is read as well as the
# exit code.
function(kestrum_add_wine_tests target)
  set(code_pages 936)
  if(target IN_LIST KESTRUM_WINE_TESTS_UNDER_BOTH)
    set(code_pages ${KESTRUM_WINE_CODE_PAGES})
  endif()
  foreach(code_page ${code_pages})
    set(name ${target})
    if(target IN_LIST KESTRUM_WINE_TESTS_UNDER_BOTH)
      set(name ${target}_cp${code_page})
    endif()
    kestrum_wine_code_page_environment(${code_page} environment)
    add_test(NAME ${name} COMMAND ${target} --gtest_color=no)
    set_tests_properties(${name} PROPERTIES ${ARGN}
      FIXTURES_REQUIRED wine
      ENVIRONMENT_MODIFICATION "${environment}"
      FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]")
  endforeach()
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
  PRIVATE kestrum_win32_gui kestrum_tenday kestrum_daily kestrum_test_support kestrum_charset
          GTest::gtest_main)
# A prefix for each code page: Wine's desktop follows the display of the server that made
# it, and the shared prefix's server runs without one. The two code pages' runs may overlap;
# the tests of one code page take their display prefix in turn.
foreach(code_page ${KESTRUM_WINE_CODE_PAGES})
  set(prefix ${CMAKE_BINARY_DIR}/wineprefix-display-${code_page})
  kestrum_wine_code_page_environment(${code_page} environment)
  add_test(NAME kestrum_test_win32_gui_cp${code_page}
    COMMAND ${PROJECT_SOURCE_DIR}/tests/wine/on_display ${prefix}
            ${PROJECT_SOURCE_DIR}/scripts/wine-run --prefix ${prefix}
            $<TARGET_FILE:kestrum_test_win32_gui> --gtest_color=no)
  set_tests_properties(kestrum_test_win32_gui_cp${code_page} PROPERTIES
    RESOURCE_LOCK wine_display_${code_page} TIMEOUT 300 LABELS wine
    ENVIRONMENT_MODIFICATION "${environment}"
    FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]")
endforeach()
# The windows on a 1920 x 1080 screen at 150 % (LogPixels 144 in a prefix of its own).
set(prefix ${CMAKE_BINARY_DIR}/wineprefix-display-150)
kestrum_wine_code_page_environment(936 environment)
list(APPEND environment "KESTRUM_EXPECTED_DPI=set:144")
add_test(NAME kestrum_test_win32_gui_150_percent
  COMMAND ${PROJECT_SOURCE_DIR}/tests/wine/on_display --screen 1920x1080 --dpi 144 ${prefix}
          ${PROJECT_SOURCE_DIR}/scripts/wine-run --prefix ${prefix}
          $<TARGET_FILE:kestrum_test_win32_gui> --gtest_color=no --gtest_filter=HighDpi.*)
set_tests_properties(kestrum_test_win32_gui_150_percent PROPERTIES
  RESOURCE_LOCK wine_display_150 TIMEOUT 300 LABELS wine
  ENVIRONMENT_MODIFICATION "${environment}"
  FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]")

# Drives the programs' windows from outside for the black-box runs and scripts/run windows.
add_executable(kestrum_window_probe ${CMAKE_CURRENT_SOURCE_DIR}/wine/window_probe.cpp)
target_compile_definitions(kestrum_window_probe PRIVATE UNICODE _UNICODE NOMINMAX)
target_link_options(kestrum_window_probe PRIVATE -municode)

# Both programs under Wine against the Linux build doing the same (tests/wine/blackbox). The
# Linux build is the default preset's folder; without it the run is skipped.
set(KESTRUM_LINUX_BUILD ${PROJECT_SOURCE_DIR}/build/default CACHE PATH
  "A Linux build of the programs and the quote server, for the black-box comparison")
# F5 against a slow server, every screenshot meanwhile showing the lists in the skin's colour;
# and the black-box run.
foreach(code_page ${KESTRUM_WINE_CODE_PAGES})
  foreach(test ReloadKeepsTheWindowDrawn:reload_look WindowsProgramsBlackBox:blackbox)
    string(REPLACE ":" ";" test ${test})
    list(GET test 0 name)
    list(GET test 1 script)
    add_test(NAME ${name}_cp${code_page}
      COMMAND ${PROJECT_SOURCE_DIR}/tests/wine/${script} ${CMAKE_BINARY_DIR} ${KESTRUM_LINUX_BUILD}
              ${code_page})
    set_tests_properties(${name}_cp${code_page} PROPERTIES
      RESOURCE_LOCK wine_display_${code_page} TIMEOUT 600 LABELS wine SKIP_RETURN_CODE 77)
  endforeach()
endforeach()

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
  # Alone among the tests with windows (those of both code pages and at 150 %): on two cores
  # the black-box run's timed clicks suffer.
  set_tests_properties(WindowsSetupInstallsAndUninstalls PROPERTIES
    RESOURCE_LOCK "wine_display_936;wine_display_1252;wine_display_150" TIMEOUT 600 LABELS wine)
endif()
