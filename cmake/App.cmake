# The app library: every source under the app's folders. Folders are added as they gain code.
set(DAREV_APP_DIRS Core Assist Logic UI SDK Messenger)
set(_app_sources)
foreach(dir ${DAREV_APP_DIRS})
  file(GLOB_RECURSE _found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
  list(APPEND _app_sources ${_found})
endforeach()
# The barcode engine is a module of its own (plain C++ over ZXing's QR decoder), so the
# benchmarks and its tests link it without the app.
list(FILTER _app_sources EXCLUDE REGEX "/SDK/Scanner/Engine/")
file(GLOB _barcode_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/SDK/Scanner/Engine/*.cpp")
add_library(darev_barcode STATIC ${_barcode_sources})
target_include_directories(darev_barcode PUBLIC ${CMAKE_SOURCE_DIR})
# ZXing stays private: only the hand-off to its decoder includes its headers.
target_link_libraries(darev_barcode PRIVATE PkgConfig::ZXING)
darev_use_pch(darev_barcode)
# The developer panel and its test screens (Core/Developer) are part of debug builds only.
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(DAREV_DEVELOPER_PANEL ON)
else()
  set(DAREV_DEVELOPER_PANEL OFF)
  list(FILTER _app_sources EXCLUDE REGEX "/Core/Developer/")
endif()

if(_app_sources)
  add_library(darev_app STATIC ${_app_sources})
  target_include_directories(darev_app PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(darev_app PUBLIC darev_platform darev_barcode darev_opencv PkgConfig::SQLITE PkgConfig::ICU PkgConfig::AMRNB)
  darev_use_pch(darev_app)
  if(DAREV_DEVELOPER_PANEL)
    target_compile_definitions(darev_app PUBLIC DAREV_DEVELOPER_PANEL=1)
  endif()
else()
  add_library(darev_app INTERFACE)
  target_include_directories(darev_app INTERFACE ${CMAKE_SOURCE_DIR})
  target_link_libraries(darev_app INTERFACE darev_platform)
endif()

# darev: the app hosted on the virtual phone (tools/device), with the app's delegate factory.
add_executable(darev tools/device/main.cpp)
target_link_libraries(darev PRIVATE darev_device darev_app)
darev_use_pch(darev)
