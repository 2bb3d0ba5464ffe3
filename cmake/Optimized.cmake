# The per-pixel loops are compiled with optimisation in every build type. At -O0 every
# std::min and array access in them is a call, and a frame of the virtual camera costs ten
# times what it costs on the phone: the tests and journeys that film, scan or search logos
# spent most of their time there. Only these files: the rest of a Debug build stays easy to
# step through.
# A file with options of its own is compiled on its own, outside the unity batches and the
# shared precompiled header (whose flags it no longer matches). Sanitizer builds instrument
# these files as every other: their flags apply to the whole tree.
set(DAREV_OPTIMIZED_SOURCES
  Platform/ui/Camera.cpp           # the camera's frames
  Platform/ui/Image.cpp            # turning, blurring and converting pictures
  Platform/ui/ImageCodec.cpp       # cairo's premultiplied pixels to and from plain ones
  SDK/Scanner/bpGlobalFunction.cpp # a camera frame made a picture
  tools/sandbox/GatewayLogoApis.cpp  # the logo search's descriptor matching
)
if(DAREV_BUILD_TESTS)
  # The scanner's tests draw their codes into camera frames: perspective, blur and noise.
  list(APPEND DAREV_OPTIMIZED_SOURCES tests/SDK/Scanner/Pictures/CodePictures.cpp)
endif()
# The barcode engine reads every pixel of every frame it is given.
file(GLOB _barcode_engine_sources RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/SDK/Scanner/Engine/*.cpp")
list(APPEND DAREV_OPTIMIZED_SOURCES ${_barcode_engine_sources})
list(TRANSFORM DAREV_OPTIMIZED_SOURCES PREPEND "${CMAKE_SOURCE_DIR}/")

set(_optimized_dirs ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/Platform ${CMAKE_SOURCE_DIR}/tools/sandbox)
if(DAREV_BUILD_TESTS)
  list(APPEND _optimized_dirs ${CMAKE_SOURCE_DIR}/tests)
endif()
set_source_files_properties(${DAREV_OPTIMIZED_SOURCES} DIRECTORY ${_optimized_dirs}
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
set_property(SOURCE ${DAREV_OPTIMIZED_SOURCES} DIRECTORY ${_optimized_dirs}
  APPEND PROPERTY COMPILE_OPTIONS "$<$<CONFIG:Debug>:-O2>")
