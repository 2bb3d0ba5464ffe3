# Two precompiled headers for the whole tree, each compiled once on a small object library:
# darev_pch holds the heavy standard and JSON headers (Platform/pch.h), darev_test_pch the
# same plus GoogleTest. Every other target reuses one of them instead of compiling its own.
# Reuse needs the same compile flags, so flags that change code generation (sanitizers, debug
# level) are set for the whole tree, never per target.
set(DAREV_PCH_HEADER "${CMAKE_SOURCE_DIR}/Platform/pch.h")

add_library(darev_pch OBJECT "${CMAKE_SOURCE_DIR}/cmake/pch_anchor.cpp")
target_link_libraries(darev_pch PRIVATE nlohmann_json::nlohmann_json)
target_precompile_headers(darev_pch PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${DAREV_PCH_HEADER}>")

# The library targets and programs.
function(darev_use_pch target)
  target_precompile_headers(${target} REUSE_FROM darev_pch)
endfunction()

if(DAREV_BUILD_TESTS)
  find_package(GTest REQUIRED)
  add_library(darev_test_pch OBJECT "${CMAKE_SOURCE_DIR}/cmake/pch_anchor.cpp")
  target_link_libraries(darev_test_pch PRIVATE nlohmann_json::nlohmann_json GTest::gtest)
  target_precompile_headers(darev_test_pch PRIVATE
    "$<$<COMPILE_LANGUAGE:CXX>:${DAREV_PCH_HEADER}>"
    "$<$<COMPILE_LANGUAGE:CXX>:<gtest/gtest.h$<ANGLE-R>>")
endif()

# The test support library and the test programs.
function(darev_use_test_pch target)
  target_precompile_headers(${target} REUSE_FROM darev_test_pch)
endfunction()
