# Sources compiled on their own rather than in a unity batch: each defines a file-private name
# (in an anonymous namespace or static) that another source of its target also defines, so the
# two cannot share a translation unit. A new clash shows as a "redefinition" or "ambiguous"
# error in a Unity/unity_N_cxx.cxx file: rename the private name, or add the file here.
# `cmake -DDAREV_UNITY_BATCH_SIZE=0` puts each target in one batch and so finds every clash.
set(DAREV_UNITY_SKIP
  Assist/ZDURLCache.cpp
  Logic/Database/ZDLocalLikeManager.cpp
  Platform/base/Regex.cpp
  Platform/base/SealedBox.cpp
  Platform/base/StringUtil.cpp
  Platform/ui/AlertView.cpp
  Platform/ui/Image.cpp
  Platform/ui/NavigationBar.cpp
  Platform/ui/ScrollViewMotion.cpp
  Platform/ui/SearchBar.cpp
  Platform/ui/SegmentedControl.cpp
  Platform/ui/Snapshot.cpp
  Platform/ui/TableViewCell.cpp
  Platform/ui/TableViewHeaderFooterView.cpp
  Platform/ui/Toolbar.cpp
  Platform/ui/ViewAnimation.cpp
  SDK/Analytics/UTRecordManager.cpp
  SDK/Analytics/UTTraceUtils.cpp
  SDK/Analytics/UTTracer.cpp
  SDK/Gateway/VADODAdaptationEngine.cpp
  SDK/Gateway/VADODBigpipeRequest.cpp
  SDK/Gateway/VADODConfiguration.cpp
  SDK/Gateway/VADODDebugLog.cpp
  SDK/Gateway/VADODDownloadCache.cpp
  SDK/Gateway/VADODErrorResponse.cpp
  SDK/Gateway/VADODLoginModel.cpp
  SDK/Gateway/VADODNetworkSDKUtil.cpp
  SDK/Gateway/VADODRequestDataSource.cpp
  SDK/Gateway/ZAPI.cpp
  UI/Login/ZDLogInAlertView.cpp
  UI/Login/ZDLogInLockUserAlertView.cpp
  UI/Login/ZDPortableLogin.cpp
  tests/Assist/ZDSRequestTests.cpp
  tests/Assist/ZDTipsManagerTests.cpp
  tests/Assist/ZDURLCacheTests.cpp
  tests/Logic/Database/MetaTableTests.cpp
  tests/Platform/base/crypto/CompressionTest.cpp
  tests/Platform/base/values/DateFormatterTests.cpp
  tests/Platform/net/DownloadCacheTest.cpp
  tests/Platform/ui/graphics/GeometryTests.cpp
  tests/Platform/ui/graphics/GraphicsContextTests.cpp
  tests/Platform/ui/views/ViewTreeTests.cpp
  tests/SDK/Analytics/UTFacadeTests.cpp
  tests/SDK/Analytics/UTPackageWriterTests.cpp
  tests/SDK/Gateway/GatewayReplyTests.cpp
  tests/SDK/Gateway/KVLoginEngineTests.cpp
  tests/SDK/Gateway/KVSDKZAPIServerTests.cpp
  tests/SDK/Gateway/LoginSDKTests.cpp
  tests/SDK/Gateway/VADODRequestTests.cpp
  tests/SDK/Gateway/VADODUtilityTests.cpp
  tests/SDK/Gateway/ZOZERequestTests.cpp
  tests/UI/Kit/ZDRefreshControlTests.cpp
  tests/tools/sandbox/AppServerRoadTests.cpp
  tests/tools/sandbox/GatewayRoadTests.cpp
  tests/tools/sandbox/OpenPlatformRoadTests.cpp
  tools/sandbox/GatewayRoad.cpp
  tools/sandbox/OpenPlatformRoad.cpp
)
list(TRANSFORM DAREV_UNITY_SKIP PREPEND "${CMAKE_SOURCE_DIR}/")
set(_unity_dirs ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/Platform ${CMAKE_SOURCE_DIR}/tools/sandbox)
if(DAREV_BUILD_TESTS)
  list(APPEND _unity_dirs ${CMAKE_SOURCE_DIR}/tests)
endif()
if(DAREV_BUILD_BENCH)
  list(APPEND _unity_dirs ${CMAKE_SOURCE_DIR}/bench)
endif()
set_source_files_properties(${DAREV_UNITY_SKIP} DIRECTORY ${_unity_dirs}
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
