// The durable device id (utdid): an 18-byte record made once per device, handed out as its
// 24-character Base64 text. Its packed form (UTUTDIDHelper) is kept in three places at
// once: the persistent named pasteboard "D_518825059" (item type "K_1427156438"), the
// user default "PK_455469921" and the file Documents/.context. Each instance reconciles the
// three at its first operation, so an id found in any one place wins over making a new one.
//
// Contract: any thread. Every operation on the storage places runs under the process-wide
// recursive lock "S_UTDID_OPT_LOCK". The id text computed first in a process is cached for
// the life of the process. Instances are cheap; make one per use.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "SDK/Analytics/UTUTDIDHelper.h"
#include "base/Data.h"

namespace base {
class Pasteboard;
}

class UTUTDID final {
public:
    static constexpr size_t kRecordSize = 18;

    UTUTDID() = default;
    UTUTDID(const UTUTDID&) = delete;
    UTUTDID& operator=(const UTUTDID&) = delete;

    // The device's id text, made and stored when no valid copy exists; nullopt when none
    // could be made.
    std::optional<std::string> value();
    // Adopts a given id text (Base64 of exactly 18 bytes): the defaults take its packed form
    // and the places are reconciled again. Answers the packed form, or nullopt (and changes
    // nothing) for a text that is not such an id. The cached id text is not changed.
    std::optional<base::Data> checkAndSave(const std::string& idText);
    // The packed form held in the user defaults when it is valid.
    std::optional<base::Data> preReadUTDID();
    std::optional<base::Data> dePackUtdid(const base::Data& packed);
    bool isUtdidValid(const std::optional<base::Data>& packed);

    void preInit();
    void syncUtdid();
    // Writes the packed form to the pasteboard, the defaults and the file; nullopt empties
    // all three.
    void saveUtdid(const std::optional<base::Data>& packed);
    std::optional<base::Data> generateUtdidAndSave();

    // A new record (not stored): time, random, 3, 0, UUID hash, HMAC hash.
    static std::optional<base::Data> generateUtdid();
    // The platform's UUID text, else Base64 of 16 random bytes.
    static std::string uniqueGlobalDeviceIdentifier();

    const std::string& domainKey() const { return mDomainKey; }
    const std::string& utdidKey() const { return mUtdidKey; }
    const std::string& privateKey() const { return mPrivateKey; }
    const std::string& filePath() const { return mFilePath; }

private:
    std::optional<base::Data> pasteboardCopy() const;
    std::optional<base::Data> defaultsCopy() const;
    std::optional<base::Data> fileCopy() const;
    void writeDefaults(const std::optional<base::Data>& packed);
    void writeFile(const std::optional<base::Data>& packed);

    std::string mDomainKey;
    std::shared_ptr<base::Pasteboard> mUIPasteBoard;
    std::string mUtdidKey;
    std::string mPrivateKey;
    std::string mFilePath;
    std::unique_ptr<UTUTDIDHelper> mUtdidHelper;
    bool mIsInit = false;
};
