// Test-only: drops the shared services of the SDKs, so that the next use makes them afresh
// as in a new process (the test environment calls these between tests; the app never does).
// Each is defined next to the service it drops. Main thread only, between tests.
#pragma once

void resetDataManagerForTesting();  // the calendar's store opened afresh
void resetKVCpmBusinessForTesting();
void resetKVLoginEngineForTesting();
void resetKVSDKEXForTesting();  // pictures in high resolution again
void resetKVP4pBusinessForTesting();
void resetKVSDKGWAPServerForTesting();
void resetKVTkBusinessForTesting();
void resetKVp4pServiceForTesting();
void resetQuixAlertContralForTesting();
void resetQuixDeviceForTesting();
void resetQuixLightRequestQueueForTesting();
void resetQuixLoadingContralForTesting();
void resetQuixNextRequestParamsForTesting();
void resetQuixPaylibForTesting();  // no payment open
void resetUTDataSyncHelperForTesting();
void resetUTNavigationDelegateHelperForTesting();
void resetUTUTDIDForTesting();
void resetVADODAccountInfoForTesting();
void resetVADODAutoLoginCoordinatorForTesting();
void resetVADODBigpipeRequestForTesting();  // batches go out again (no 404 seen)
void resetVADODDownloadCacheForTesting();
void resetVADODRequestQueueForTesting();
void resetVADODServerQueueForTesting();  // no request held (those left were abandoned)
void resetVPSDKFtknForTesting();
void resetVPSDKLogForTesting();
void resetVantelForTesting();
void resetVantelP4PForTesting();
void resetZAPIForTesting();
void resetLumenoCameraForTesting();  // no capture manager, no current scanner screen
void resetLumenoSupportForTesting();  // no result cache, memory caches, state views or camera manager
void resetAudioRecordManagerForTesting();  // no recorder, no record queue, not processing
void resetGlobalSoundPlayerForTesting();   // no voice playing, an empty voice cache
void resetDataCacheManagerForTesting();    // restored again from user defaults on next use
void resetQELImageCacheManagerForTesting();  // an empty memory cache on next use
void resetTransmitterForTesting();  // a new transmitter with empty lists on next use
void resetPZDataCacheForTesting();  // the media byte cache forgets what it holds in memory
