// Media uploads and the kit's facade: alice's core uploads pictures and voice clips to the
// sandbox's messenger upload service, then sends them to bob; a refused upload fails its message
// and is uploaded again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreSandbox.h"
#include "SDK/Messenger/Commands.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Core/Transmitter.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "SDK/Messenger/Kit/PNMessageKit.h"
#include "SDK/Messenger/Kit/PZDataCache.h"
#include "SDK/Messenger/MessagePackets.h"
#include "base/Base64.h"
#include "base/NotificationCenter.h"
#include "sandbox/MessengerWebRoad.h"
#include "ui/Color.h"
#include "ui/Image.h"

using namespace messenger;
using test::MessengerCoreTest;

namespace {

class UploadTest : public MessengerCoreTest {
protected:
    void SetUp() override {
        MessengerCoreTest::SetUp();
        if (HasFatalFailure()) return;
        web_ = dynamic_cast<sandbox::MessengerWebRoad*>(server_.road("messenger-web"));
        ASSERT_NE(web_, nullptr);
        login("alice-password");
        ASSERT_TRUE(env_.runUntil([&] { return count(kPNNotificationLoginSuccess) == 1; }, 15));
        bob = PNDataKit::insertDoderedSession(kSessionTypeChat, "rorivorubob", std::nullopt, true);
        ASSERT_NE(bob, nullptr);
    }
    size_t uploads() const {
        size_t n = 0;
        for (const auto& call : server_.callRecord().calls()) n += call.road == "messenger-web" && call.api == "uploadPriFile";
        return n;
    }
    std::vector<std::shared_ptr<store::ManagedObject>> messages() {
        auto found = getObjectsWithEntityName(*PNDataKit::pnManagedObjectContext(), kMessageEntity, nullptr,
                                              store::SortDescriptor{"index", true});
        return found.value_or(std::vector<std::shared_ptr<store::ManagedObject>>{});
    }
    static int64_t status(const std::shared_ptr<store::ManagedObject>& message) { return message->integerForKey("status"); }
    static base::Data amr() {
        const std::string bytes = std::string("#!AMR\n") + std::string(64, '\x3c');
        return base::Data(bytes.begin(), bytes.end());
    }

    sandbox::MessengerWebRoad* web_ = nullptr;
    std::shared_ptr<store::ManagedObject> bob;
    Transmitter& transmitter = Transmitter::shareInstance();
};

TEST_F(UploadTest, APictureIsUploadedOnceAndSentWithItsAddresses) {
    auto picture = ui::Image::filled({300, 200}, ui::Color(0.2, 0.4, 0.6, 1));
    ASSERT_NE(picture, nullptr);
    PNMessageKit::sendDoderedImage(picture, bob);
    auto message = messages().at(0);
    EXPECT_EQ(status(message), kMsgSending);
    EXPECT_EQ(message->integerForKey("type"), kMsgTypeImage);
    EXPECT_EQ(message->stringForKey("mimeType"), "jpg");
    EXPECT_EQ(message->integerForKey("duration"), 300 * 65536 + 200);
    const std::string key = message->stringForKey("content");
    const auto jpeg = PZDataCache::sharedCache().dataForKey(key);
    ASSERT_TRUE(jpeg.has_value());  // under a fresh key until the upload names its address
    EXPECT_EQ(message->integerForKey("fileSize"), int64_t(jpeg->size()));
    ASSERT_EQ(transmitter.uploadDataParamList().size(), 1u);
    const auto parameters = transmitter.uploadDataParamList()[0];
    EXPECT_EQ(parameters["receiver_id"], base::base64Encode(std::string_view("rorivorubob")));
    EXPECT_EQ(parameters["type"], "1");
    EXPECT_FALSE(parameters.contains("mpcsroomchat"));

    ASSERT_TRUE(env_.runUntil([&] { return status(message) == kMsgSent; }, 20));
    const std::string url = message->stringForKey("content");
    EXPECT_NE(url.find("/pnweb/files/"), std::string::npos);
    EXPECT_EQ(message->stringForKey("imagePreviewURL"), url + "?thumbnail=1");
    EXPECT_EQ(PZDataCache::sharedCache().dataForKey(url), jpeg);
    EXPECT_FALSE(PZDataCache::sharedCache().dataForKey(key).has_value());
    EXPECT_TRUE(transmitter.uploadDataParamList().empty());
    EXPECT_EQ(uploads(), 1u);
    const auto delivered = serverCalls("sendMessage");
    ASSERT_FALSE(delivered.empty());
    EXPECT_EQ(*delivered.back().field("to"), "bob");

    // The same picture again: no upload, the first one's addresses and size.
    PNMessageKit::sendDoderedImageWithSessionId(picture, "rorivorubob");
    auto again = messages().at(1);
    EXPECT_EQ(again->stringForKey("content"), url);
    EXPECT_EQ(again->stringForKey("imagePreviewURL"), url + "?thumbnail=1");
    EXPECT_EQ(again->integerForKey("duration"), 300 * 65536 + 200);
    ASSERT_TRUE(env_.runUntil([&] { return status(again) == kMsgSent; }, 20));
    EXPECT_EQ(uploads(), 1u);
}

TEST_F(UploadTest, ARefusedVoiceUploadFailsAndIsUploadedAgain) {
    web_->setUploadsRefused(true);
    const std::string wav = "RIFF....WAVE";
    PNMessageKit::sendDoderedAudio(amr(), 7, "amr", base::Data(wav.begin(), wav.end()), bob);
    auto message = messages().at(0);
    EXPECT_EQ(message->integerForKey("type"), kMsgTypeVoice);
    EXPECT_EQ(message->integerForKey("duration"), 7);
    EXPECT_EQ(message->integerForKey("fileSize"), int64_t(amr().size()));
    ASSERT_TRUE(env_.runUntil([&] { return status(message) == kMsgFailed; }, 20));
    ASSERT_EQ(transmitter.uploadDataParamList().size(), 1u);  // kept for the user's retry

    web_->setUploadsRefused(false);
    PNMessageKit::reUploadMessageData(message);
    EXPECT_EQ(status(message), kMsgSending);
    ASSERT_TRUE(env_.runUntil([&] { return status(message) == kMsgSent; }, 20));
    const std::string url = message->stringForKey("content");
    EXPECT_NE(url.find(".amr"), std::string::npos);
    EXPECT_EQ(message->integerForKey("duration"), 7);
    EXPECT_TRUE(transmitter.uploadDataParamList().empty());
    // The recording stays playable under the address.
    EXPECT_EQ(PZDataCache::sharedCache().dataForKey(url), base::Data(wav.begin(), wav.end()));

    // After a logout the parameters are gone: the retry builds them from the kept clip.
    web_->setUploadsRefused(true);
    PNMessageKit::sendDoderedAudio(amr(), 3, "amr", base::Data(wav.begin(), wav.end()), bob);
    auto second = messages().at(1);
    ASSERT_TRUE(env_.runUntil([&] { return status(second) == kMsgFailed; }, 20));
    base::NotificationCenter::defaultCenter().postNotificationName(kPNNotificationLogout, nullptr);
    EXPECT_TRUE(transmitter.uploadDataParamList().empty());
    web_->setUploadsRefused(false);
    PNMessageKit::reUploadMessageData(second);
    ASSERT_TRUE(env_.runUntil([&] { return status(second) == kMsgSent; }, 20));
    EXPECT_EQ(uploads(), 4u);
}

TEST_F(UploadTest, ARoomPictureCarriesTheRoomMarkAndGoesAsARoomPacket) {
    auto room = MessengerUtil::shareInstance().createMpcsSession("room-5", "R", kSessionTypeRoom, base::Json::object(),
                                                                0, true, nullptr);
    web_->setUploadsRefused(true);
    PNMessageKit::sendDoderedImage(ui::Image::filled({40, 30}, ui::Color(1, 0, 0, 1)), room);
    auto message = messages().at(0);
    ASSERT_TRUE(env_.runUntil([&] { return status(message) == kMsgFailed; }, 20));
    ASSERT_EQ(transmitter.uploadDataParamList().size(), 1u);
    EXPECT_EQ(transmitter.uploadDataParamList()[0]["mpcsroomchat"], "true");
    EXPECT_EQ(transmitter.uploadDataParamList()[0]["msgType"], "1");
    web_->setUploadsRefused(false);
    PNMessageKit::reUploadMessageData(message);
    ASSERT_TRUE(env_.runUntil([&] { return status(message) == kMsgSent; }, 20));
    EXPECT_EQ(transmitter.reSendMsgInfoList().size(), 0u);
}

TEST_F(UploadTest, PreviewsFitTheSizeAURLKeyNames) {
    auto picture = ui::Image::filled({300, 200}, ui::Color(0, 1, 0, 1));
    auto& cache = PZDataCache::sharedCache();
    struct Case {
        std::string key;
        int width, height;
    };
    for (const auto& c : std::vector<Case>{{"plain-key", 80, 80},
                                           {"http://x.invalid/a.jpg?width=300&height=200", 80, 53},
                                           {"http://x.invalid/b.jpg?width=40&height=20", 40, 20}}) {
        transmitter.generateAndCachePreviewImageOfSendImage(picture, std::nullopt, c.key);
        const auto png = cache.dataForKey(c.key);
        ASSERT_TRUE(png.has_value()) << c.key;
        auto preview = ui::Image::withData(*png);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(int(preview->size().width), c.width) << c.key;
        EXPECT_EQ(int(preview->size().height), c.height) << c.key;
    }
    // A key that holds bytes keeps them.
    cache.storeData("kept", base::Data{1, 2, 3});
    transmitter.generateAndCachePreviewImageOfSendImage(picture, std::nullopt, "kept");
    EXPECT_EQ(cache.dataForKey("kept"), (base::Data{1, 2, 3}));
}

TEST_F(UploadTest, TheFacadeGuardsItsForwards) {
    // A login without a token never reaches the core.
    const int before = count(kPNNotificationBeginLoginToServier);
    PNMessageKit::loginToServerWithUserId("alice", "", std::nullopt, std::nullopt, 1);
    env_.runUntilIdle();
    EXPECT_EQ(count(kPNNotificationBeginLoginToServier), before);

    // A group session names the open group and keeps the open chat.
    PNDataKit::setCurrentSessionInfo(bob);
    auto group = PNDataKit::insertDoderedSession(kSessionTypeTribe, "9001", std::nullopt, true);
    PNDataKit::setCurrentSessionInfo(group);
    EXPECT_EQ(core_->currentDoderedSession(), bob);
    EXPECT_EQ(core_->currentTribeSessionId, "9001");
    PNDataKit::setCurrentSessionInfo(nullptr);
    EXPECT_EQ(core_->currentDoderedSession(), nullptr);
    EXPECT_EQ(core_->currentTribeSessionId, "");

    EXPECT_EQ(PNDataKit::getCurrentUserId(), "rorivorualice");
    EXPECT_EQ(PNDataKit::getCurrentUserIdWithoutSite(), "alice");
    EXPECT_EQ(PNDataKit::getLastDoderedMessage(nullptr), nullptr);
    bool inserted = false;
    auto note = PNDataKit::insertPZMessage("hi", bob, kMsgTypeText, kMsgRead, false, base::Date(5), 9, "rorivorubob",
                                           true, &inserted);
    EXPECT_TRUE(inserted);
    EXPECT_EQ(PNDataKit::getLastDoderedMessage(bob), note);
    EXPECT_EQ(md5Hash(std::string()), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(sha1Hash(std::string("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(md5Hash(base::Data{'a', 'b', 'c'}), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
