#include "SDK/Analytics/UTUTDID.h"

#include <mutex>

#include "SDK/TestingReset.h"
#include "base/AppSettings.h"
#include "SDK/Analytics/UTBaseUtils.h"
#include "SDK/Analytics/UTIntUtils.h"
#include "SDK/Analytics/UTStringUtils.h"
#include "SDK/Analytics/UTTypeConvert.h"
#include "base/Base64.h"
#include "base/Clock.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Lock.h"
#include "base/Pasteboard.h"
#include "base/Random.h"
#include "base/Sandbox.h"
#include "base/UserDefaults.h"

namespace {

base::RecursiveLock& utdidLock() { return base::namedLock("S_UTDID_OPT_LOCK"); }

// The id text of this process, set by the first successful value().
std::mutex& cacheMutex() {
    static std::mutex mutex;
    return mutex;
}
std::string& cachedId() {
    static std::string id;
    return id;
}
std::optional<std::string> readCache() {
    std::lock_guard guard(cacheMutex());
    if (cachedId().empty())
        return std::nullopt;
    return cachedId();
}

std::string positiveHashName(const char* format, const char* text) {
    char name[32];
    std::snprintf(name, sizeof name, format, UTIntUtils::positive(UTStringUtils::hashCode(text)));
    return name;
}

std::string hmacKey() {
    base::Json settings = base::AppSettings::value("analyticsDeviceId");
    if (settings.is_object() && settings.contains("hmacKey") && settings["hmacKey"].is_string())
        return settings["hmacKey"].get<std::string>();
    return "";
}

void append(base::Data& out, const base::Data& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace

void resetUTUTDIDForTesting() {
    std::lock_guard guard(cacheMutex());
    cachedId().clear();
}

void UTUTDID::preInit() {
    std::lock_guard guard(utdidLock());
    if (mIsInit)
        return;
    mDomainKey = positiveHashName("D_%d", "utdid_domain");
    mUtdidKey = positiveHashName("K_%d", "utdid_key_123456789");
    mPrivateKey = positiveHashName("PK_%d", "utdid_key_pk_abcdefg");
    mUIPasteBoard = base::Pasteboard::withName(mDomainKey, false);
    if (!mUIPasteBoard) {
        mUIPasteBoard = base::Pasteboard::withName(mDomainKey, true);
        if (mUIPasteBoard)
            mUIPasteBoard->setPersistent(true);
    }
    mFilePath = base::Sandbox::documents() + "/" + ".context";
    mUtdidHelper = std::make_unique<UTUTDIDHelper>();
    syncUtdid();
    mIsInit = true;
}

std::optional<base::Data> UTUTDID::pasteboardCopy() const {
    if (!mUIPasteBoard)
        return std::nullopt;
    return mUIPasteBoard->dataForType(mUtdidKey);
}

std::optional<base::Data> UTUTDID::defaultsCopy() const {
    return base::UserDefaults::standard()->dataForKey(mPrivateKey);
}

std::optional<base::Data> UTUTDID::fileCopy() const { return base::readFile(mFilePath); }

bool UTUTDID::isUtdidValid(const std::optional<base::Data>& packed) {
    return packed && !packed->empty() && mUtdidHelper && mUtdidHelper->dePack(*packed);
}

void UTUTDID::writeDefaults(const std::optional<base::Data>& packed) {
    auto defaults = base::UserDefaults::standard();
    if (packed)
        defaults->setObject(base::jsonFromData(*packed), mPrivateKey);
    else
        defaults->removeObjectForKey(mPrivateKey);
    defaults->synchronize();
}

void UTUTDID::writeFile(const std::optional<base::Data>& packed) {
    base::writeFileAtomically(mFilePath, packed.value_or(base::Data{}));
}

void UTUTDID::saveUtdid(const std::optional<base::Data>& packed) {
    std::lock_guard guard(utdidLock());
    if (mUIPasteBoard)
        mUIPasteBoard->setData(mUtdidKey, packed.value_or(base::Data{}));
    writeDefaults(packed);
    writeFile(packed);
}

void UTUTDID::syncUtdid() {
    std::lock_guard guard(utdidLock());
    std::optional<base::Data> board = pasteboardCopy();
    std::optional<base::Data> defaults = defaultsCopy();
    std::optional<base::Data> file = fileCopy();
    bool boardValid = isUtdidValid(board);
    bool defaultsValid = isUtdidValid(defaults);
    bool fileValid = isUtdidValid(file);
    if (!boardValid && !defaultsValid && !fileValid) {
        saveUtdid(std::nullopt);
        return;
    }
    if (!boardValid && mUIPasteBoard) {
        if (defaultsValid)
            mUIPasteBoard->setData(mUtdidKey, *defaults);
        else if (fileValid)
            mUIPasteBoard->setData(mUtdidKey, *file);
    }
    if (!defaultsValid) {
        std::optional<base::Data> again = pasteboardCopy();
        if (isUtdidValid(again))
            writeDefaults(again);
    }
    std::optional<base::Data> current = defaultsCopy();
    if (isUtdidValid(current) && current != fileCopy())
        writeFile(current);
}

std::optional<std::string> UTUTDID::value() {
    if (auto cached = readCache())
        return cached;
    std::lock_guard guard(utdidLock());
    preInit();
    if (auto cached = readCache())
        return cached;
    std::optional<base::Data> record;
    for (const auto& copy : {defaultsCopy(), pasteboardCopy(), fileCopy()}) {
        if (copy && !copy->empty())
            record = mUtdidHelper->dePack(*copy);
        if (record)
            break;
    }
    if (!record)
        record = generateUtdidAndSave();
    if (!record)
        return std::nullopt;
    std::optional<std::string> text = UTTypeConvert::NSData2Base64(*record);
    if (!text)
        return std::nullopt;
    std::lock_guard cacheGuard(cacheMutex());
    cachedId() = *text;
    return text;
}

std::optional<base::Data> UTUTDID::checkAndSave(const std::string& idText) {
    std::lock_guard guard(utdidLock());
    std::optional<base::Data> record = base::base64Decode(idText);
    if (!record || record->size() != kRecordSize)
        return std::nullopt;
    preInit();
    std::optional<base::Data> packed = mUtdidHelper->pack(*record);
    if (!packed)
        return std::nullopt;
    if (defaultsCopy() != packed)
        writeDefaults(packed);
    syncUtdid();
    return packed;
}

std::optional<base::Data> UTUTDID::preReadUTDID() {
    std::lock_guard guard(utdidLock());
    preInit();
    std::optional<base::Data> copy = defaultsCopy();
    if (!isUtdidValid(copy))
        return std::nullopt;
    return copy;
}

std::optional<base::Data> UTUTDID::dePackUtdid(const base::Data& packed) {
    std::lock_guard guard(utdidLock());
    preInit();
    return mUtdidHelper->dePack(packed);
}

std::optional<base::Data> UTUTDID::generateUtdidAndSave() {
    std::lock_guard guard(utdidLock());
    std::optional<base::Data> record = generateUtdid();
    if (!record)
        return std::nullopt;
    std::optional<base::Data> packed = mUtdidHelper->pack(*record);
    if (!packed)
        return std::nullopt;
    saveUtdid(packed);
    return record;
}

std::optional<base::Data> UTUTDID::generateUtdid() {
    std::string key = hmacKey();
    if (key.empty())
        return std::nullopt;
    base::Data record;
    append(record, UTIntUtils::bytes(static_cast<uint32_t>(base::Clock::now())));
    append(record, UTIntUtils::bytes(base::Random::next32() % 4294967295u));
    record.push_back(3);
    record.push_back(0);
    int32_t uuidHash = UTStringUtils::hashCode(uniqueGlobalDeviceIdentifier());
    append(record, UTIntUtils::bytes(static_cast<uint32_t>(uuidHash)));
    std::string mac = UTBaseUtils::hmacBase64Value(record, key);
    append(record, UTIntUtils::bytes(static_cast<uint32_t>(UTStringUtils::hashCode(mac))));
    return record;
}

std::string UTUTDID::uniqueGlobalDeviceIdentifier() {
    std::string uuid = base::Random::uuidString();
    if (uuid.empty())
        return UTBaseUtils::uniqueID();
    return uuid;
}
