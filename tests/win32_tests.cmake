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
kestrum_add_test_folder(main_windows LIBS kestrum_tenday kestrum_daily)
# The suites that talk to a loopback server do it through libcurl and cpp-httplib; the
# transport of this build has its own in tests/win32.
kestrum_add_test_folder(tenday LIBS kestrum_tenday kestrum_quote_market nlohmann_json::nlohmann_json
  EXCLUDE http_request_test.cpp quote_list_test.cpp raw_http_server.cpp)
kestrum_add_test_folder(win32 LIBS kestrum_win32 kestrum_tenday ws2_32)
