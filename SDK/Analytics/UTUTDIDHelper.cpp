#include "SDK/Analytics/UTUTDIDHelper.h"

#include "base/AppSettings.h"
#include "SDK/Analytics/UTBaseUtils.h"
#include "SDK/Analytics/UTIntUtils.h"
#include "SDK/Analytics/UTStringUtils.h"
#include "SDK/Analytics/UTTypeConvert.h"

namespace {

constexpr size_t kRecordSize = 18;
constexpr size_t kTagSize = 4;

}  // namespace

UTUTDIDHelper::UTUTDIDHelper() {
    base::Json seed = base::AppSettings::value("analyticsDeviceId");
    if (seed.is_object() && seed.contains("storageSeed") && seed["storageSeed"].is_string()) {
        std::string text = seed["storageSeed"].get<std::string>();
        mAESKey = UTTypeConvert::NSData2Base64(base::Data(text.begin(), text.end())).value_or("");
    }
}

base::Data UTUTDIDHelper::machineTag() {
    std::optional<std::string> model = UTBaseUtils::platform();
    return UTIntUtils::bytes(model ? static_cast<uint32_t>(UTStringUtils::hashCode(*model)) : 0);
}

std::optional<base::Data> UTUTDIDHelper::pack(const base::Data& record) const {
    if (mAESKey.empty())
        return std::nullopt;
    base::Data plain = machineTag();
    plain.insert(plain.end(), record.begin(), record.end());
    return UTAES::AES256EncryptWithKey(plain, mAESKey);
}

std::optional<base::Data> UTUTDIDHelper::dePack(const base::Data& packed) const {
    if (mAESKey.empty())
        return std::nullopt;
    std::optional<base::Data> plain = UTAES::AES256DecryptWithKey(packed, mAESKey);
    if (!plain || plain->size() != kTagSize + kRecordSize)
        return std::nullopt;
    if (UTBaseUtils::platform()) {
        base::Data tag(plain->begin(), plain->begin() + kTagSize);
        if (tag != base::Data(kTagSize, 0) && tag != machineTag())
            return std::nullopt;
    }
    return base::Data(plain->begin() + kTagSize, plain->end());
}
