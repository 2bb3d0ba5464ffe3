# The app library: every source under the app's folders. Folders are added as they gain code.
set(DAREV_APP_DIRS Core Assist Logic UI SDK Messenger)
set(_app_sources)
foreach(dir ${DAREV_APP_DIRS})
  file(GLOB_RECURSE _found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
  list(APPEND _app_sources ${_found})
endforeach()

if(_app_sources)
  add_library(darev_app STATIC ${_app_sources})
  target_include_directories(darev_app PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(darev_app PUBLIC darev_platform PkgConfig::SQLITE)
  darev_use_pch(darev_app)
else()
  add_library(darev_app INTERFACE)
  target_include_directories(darev_app INTERFACE ${CMAKE_SOURCE_DIR})
  target_link_libraries(darev_app INTERFACE darev_platform)
endif()

# darev: the app hosted on the virtual phone (tools/device), with the app's delegate factory.
add_executable(darev tools/device/main.cpp)
target_link_libraries(darev PRIVATE darev_device darev_app)
darev_use_pch(darev)
