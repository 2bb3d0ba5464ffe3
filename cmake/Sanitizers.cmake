# -DDAREV_SANITIZE=address,undefined builds everything with AddressSanitizer (and its leak
# checker) and UndefinedBehaviorSanitizer; -DDAREV_SANITIZE=thread with ThreadSanitizer.
# Undefined behaviour stops the program at the first finding. The flags are set for the whole
# tree, so the shared precompiled headers stay valid.
set(DAREV_SANITIZE "" CACHE STRING "Sanitizers to build with: address,undefined or thread")
set_property(CACHE DAREV_SANITIZE PROPERTY STRINGS "" "address,undefined" "address" "undefined" "thread")

if(DAREV_SANITIZE)
  string(REPLACE "," ";" _sanitizers "${DAREV_SANITIZE}")
  foreach(_s ${_sanitizers})
    if(NOT _s MATCHES "^(address|undefined|thread)$")
      message(FATAL_ERROR "DAREV_SANITIZE: unknown sanitizer '${_s}'")
    endif()
  endforeach()
  if("thread" IN_LIST _sanitizers AND NOT _sanitizers STREQUAL "thread")
    message(FATAL_ERROR "DAREV_SANITIZE: thread cannot be combined with other sanitizers")
  endif()

  # The sanitized programs are several times the size of the plain ones: their debug sections
  # (what the reports' stack traces read) are kept compressed, in objects and programs alike.
  set(_flags -fsanitize=${DAREV_SANITIZE} -fno-omit-frame-pointer -gz=zlib)
  if("undefined" IN_LIST _sanitizers)
    list(APPEND _flags -fno-sanitize-recover=undefined)
  endif()
  add_compile_options(${_flags})
  add_link_options(${_flags})
  # Tests read this to skip what cannot run under a sanitizer.
  add_compile_definitions(DAREV_SANITIZERS="${DAREV_SANITIZE}")

  # Run-time options for every program ctest starts (test programs also compile them in).
  set(DAREV_LSAN_SUPPRESSIONS "${CMAKE_SOURCE_DIR}/tests/support/lsan.supp")
  set(DAREV_TSAN_SUPPRESSIONS "${CMAKE_SOURCE_DIR}/tests/support/tsan.supp")
  set(DAREV_SANITIZER_ENVIRONMENT
      "ASAN_OPTIONS=detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1"
      "LSAN_OPTIONS=suppressions=${DAREV_LSAN_SUPPRESSIONS}:print_suppressions=0"
      "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
      "TSAN_OPTIONS=suppressions=${DAREV_TSAN_SUPPRESSIONS}:second_deadlock_stack=1")
else()
  set(DAREV_SANITIZER_ENVIRONMENT)
endif()
