# What the win32 build needs from outside: header-only nlohmann-json and the test runner.
# The cross compiler never sees the host's /usr/include; the JSON headers are copied into
# a folder of their own.
set(KESTRUM_HOST_NLOHMANN_DIR /usr/include/nlohmann CACHE PATH "nlohmann-json's header folder")
if(NOT EXISTS ${KESTRUM_HOST_NLOHMANN_DIR}/json.hpp)
  message(FATAL_ERROR "nlohmann-json headers not found in ${KESTRUM_HOST_NLOHMANN_DIR}")
endif()
set(KESTRUM_THIRD_PARTY_INCLUDE ${CMAKE_BINARY_DIR}/third_party/include)
file(COPY ${KESTRUM_HOST_NLOHMANN_DIR} DESTINATION ${KESTRUM_THIRD_PARTY_INCLUDE})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${KESTRUM_THIRD_PARTY_INCLUDE})

# Tests run under Wine, one prefix per build folder, made on first use.
set(KESTRUM_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(CMAKE_CROSSCOMPILING_EMULATOR
  ${PROJECT_SOURCE_DIR}/scripts/wine-run --prefix ${KESTRUM_WINE_PREFIX})

