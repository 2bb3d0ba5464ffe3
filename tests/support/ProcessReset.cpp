#include "support/ProcessReset.h"

#include "Assist/TestingReset.h"
#include "Assist/ZDConfig.h"
#include "Core/TestingReset.h"
#include "Logic/Database/ZDSQLiteHelper.h"
#include "Logic/TestingReset.h"
#include "SDK/Analytics/UT.h"
#include "SDK/Gateway/KVSecretMgr.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODConfigurationHelper.h"
#include "SDK/Gateway/VADODLoginEngine.h"
#include "SDK/TestingReset.h"
#include "UI/TestingReset.h"
#include "base/AddressBook.h"
#include "base/AppSettings.h"
#include "base/AudioPlayer.h"
#include "base/AudioSession.h"
#include "base/Microphone.h"
#include "base/Clock.h"
#include "base/Device.h"
#include "base/DeviceReadings.h"
#include "base/DispatchQueue.h"
#include "base/Location.h"
#include "base/Motion.h"
#include "ui/Camera.h"
#include "SDK/Scanner/Engine/Reader.h"
#include "base/Sandbox.h"
#include "base/TestingReset.h"
#include "base/UserDefaults.h"
#include "share/WXApi.h"
#include "share/WeiboSDK.h"
#include "ui/NavigationItem.h"
#include "ui/StatusBar.h"

namespace test {

namespace {

// The platform under the app: the application, screens and input, then the services and
// the main loop, whose tasks the resets above may have posted.
void resetPlatform() {
    base::resetApplicationForTesting();
    ui::resetAlertsForTesting();
    ui::resetModalTransitionsForTesting();
    ui::resetFirstRespondersForTesting();
    ui::resetGesturesForTesting();
    ui::resetTouchesForTesting();
    ui::resetKeyboardForTesting();
    ui::resetViewAnimationsForTesting();
    ui::resetLayoutForTesting();
    ui::resetWindowsForTesting();
    ui::resetPhotoAlbumForTesting();
    ui::resetMenuControllerForTesting();
    ui::StatusBar::resetForTesting();
    ui::NavigationItem::setTitleSetter(nullptr);  // titles are stored plainly again
    share::WXApi::reset();
    share::WeiboSDK::reset();

    net::resetNetworkQueueForTesting();
    net::resetDownloadCacheForTesting();
    net::resetCookieStorageForTesting();
    base::resetKeychainForTesting();
    base::UserDefaults::resetStandardForTesting();
    base::Sandbox::setBundle("");  // the app's own package again
    base::AppSettings::setOverrides(base::Json::object());
    base::resetSystemSoundsForTesting();
    base::Device::resetForTesting();
    base::DeviceReadings::resetForTesting();
    base::LocationSimulator::resetForTesting();
    base::Accelerometer::resetForTesting();
    ui::resetCameraForTesting();
    base::Microphone::resetForTesting();
    base::AddressBook::resetForTesting();
    base::AudioSession::resetForTesting();
    base::Speaker::resetForTesting();

    base::resetNotificationCenterForTesting();
    base::resetDispatchQueuesForTesting();
    base::DispatchQueue::setWorkerMode(base::WorkerMode::Inline);
    base::DispatchQueue::reopenWorkersForTesting();
    base::resetMainRunLoopForTesting();
    base::Clock::setVirtual(false);
}

// The app's layers, from the top down: the shell's services first, as they hold those below.
void resetApp() {
    resetActionEngineForTesting();
    resetInternalNavigatorForTesting();
    resetLogicLayerForTesting();
    resetStatisticManagerForTesting();
    resetZDContentFactoryForTesting();
    resetZDContextForTesting();
    resetZDHTTPHeaderConfigForTesting();
    resetZDMonitorForTesting();
    resetHistoryManagerForTesting();
    resetTradeManagerForTesting();
    resetZividorUtilForTesting();
    resetMyFolloweeCacheForTesting();
    resetMyDarevCacheMgrForTesting();
    resetOpenSchemeServicesForTesting();
    resetSinaWeiboForTesting();
    resetTXWeiboForTesting();
    resetUserTrackManagerV2ForTesting();
    resetUIViewHUDForTesting();
    resetUIAlertViewAUTOHIDEForTesting();
    resetZDPopTipForTesting();
    resetZDUIKitsForTesting();
    resetZDRechargeApiForTesting();
    resetBrowserCacheForTesting();
    resetBagViewControllerForTesting();
    resetCustomModalStyleForTesting();
    resetEmoticonFactoryForTesting();
    resetFrontPageModulesForTesting();
    resetLoginWrapperForTesting();
    resetDatabaseHelperForTesting();
    resetKVLocalStoreEXForTesting();
    resetZDLocalAdvertisementManagerForTesting();
    resetZDLocalBagManagerForTesting();
    resetZDLocalCardManagerForTesting();
    resetZDLocalEggManagerForTesting();
    resetZDLocalLikeManagerForTesting();
    resetZDLogicEnginesForTesting();
    resetZDURLNetworkQueueForTesting();
    resetWHTCheckinForTesting();
    resetZOZEUploadManagerForTesting();
    ZDSQLiteHelper::setSharedDB(nullptr);
    resetZDFlowStatisticForTesting();
    resetZDImageManagerForTesting();
    resetZDProjectConfigurationForTesting();
    resetZDTipsManagerForTesting();
    resetZDAudioManagerForTesting();
    resetZDURLCacheForTesting();
    resetUIDeviceEXForTesting();
    ZDConfig::clear();
    UT::uninit();
    UT::setExecProxy(nullptr);
    resetDataManagerForTesting();
    resetKVCpmBusinessForTesting();
    resetKVLoginEngineForTesting();
    resetKVSDKEXForTesting();
    resetKVP4pBusinessForTesting();
    resetKVTkBusinessForTesting();
    resetKVp4pServiceForTesting();
    resetQuixAlertContralForTesting();
    resetQuixDeviceForTesting();
    resetQuixLightRequestQueueForTesting();
    resetQuixLoadingContralForTesting();
    resetQuixNextRequestParamsForTesting();
    resetQuixPaylibForTesting();
    resetUTNavigationDelegateHelperForTesting();
    resetVADODAutoLoginCoordinatorForTesting();
    resetVADODBigpipeRequestForTesting();
    resetVADODDownloadCacheForTesting();
    resetVADODAccountInfoForTesting();
    resetVADODRequestQueueForTesting();
    resetVADODServerQueueForTesting();
    resetKVSDKGWAPServerForTesting();
    resetZAPIForTesting();
    resetLumenoCameraForTesting();
    resetLumenoSupportForTesting();
    resetAudioRecordManagerForTesting();
    resetGlobalSoundPlayerForTesting();
    resetDataCacheManagerForTesting();
    resetTransmitterForTesting();
    resetPZDataCacheForTesting();
    resetQELImageCacheManagerForTesting();
    barcode::resetEngineForTesting();
    resetUTUTDIDForTesting();
    resetUTDataSyncHelperForTesting();
    resetVPSDKFtknForTesting();
    resetVPSDKLogForTesting();
    resetVantelForTesting();
    resetVantelP4PForTesting();
    VADODLoginEngine::install(nullptr);
    KVSecretMgr::install(nullptr);
    VADODConfigurationHelper::resetForTesting();
    VADODConfiguration::resetForTesting();
}

}  // namespace

void resetProcessServices() {
    resetApp();
    resetPlatform();
}

}  // namespace test
