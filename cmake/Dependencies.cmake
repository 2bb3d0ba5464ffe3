# Every library the project links comes from a Debian package that tools/setup installs.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(IMAGING REQUIRED IMPORTED_TARGET cairo libjpeg libwebp libpng pangocairo)
find_package(GIF REQUIRED)
pkg_check_modules(SQLITE REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(ZXING REQUIRED IMPORTED_TARGET zxing)
# A result's text is read as UTF-8, the form ZXing keeps from its next release on (without the
# definition its header announces the change in every file that includes it).
set_property(TARGET PkgConfig::ZXING APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS ZX_USE_UTF8)
pkg_check_modules(AMRNB REQUIRED IMPORTED_TARGET opencore-amrnb)
# OpenCV's core, image processing and 2D features modules (the scanner's logo features). The
# Debian component packages ship neither a CMake package nor a pkg-config file of their own.
find_path(OPENCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
set(_opencv_libraries)
foreach(_module core imgproc features2d)
  find_library(OPENCV_${_module}_LIBRARY opencv_${_module} REQUIRED)
  list(APPEND _opencv_libraries ${OPENCV_${_module}_LIBRARY})
endforeach()
add_library(darev_opencv INTERFACE IMPORTED)
target_include_directories(darev_opencv SYSTEM INTERFACE ${OPENCV_INCLUDE_DIR})
target_link_libraries(darev_opencv INTERFACE ${_opencv_libraries})
