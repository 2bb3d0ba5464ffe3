// Packs an 18-byte device-id record into its 32-byte storage form and back:
// AES-128-ECB (PKCS#7) over [4-byte big-endian machine tag][record]. The storage key comes
// from the seed in the app package's settings ("analyticsDeviceId"/"storageSeed"); it is
// derived on every use and never stored or logged.
//
// Contract: any thread; the helper holds only its key text.
#pragma once

#include <optional>
#include <string>

#include "base/Data.h"

class UTUTDIDHelper final {
public:
    UTUTDIDHelper();

    // nullopt when the cipher fails (or the settings carry no seed).
    std::optional<base::Data> pack(const base::Data& record) const;
    // The record, or nullopt when the form does not decrypt to 22 bytes or carries the tag
    // of another hardware model (tag 0 is accepted everywhere; with no readable model the
    // tag is not compared).
    std::optional<base::Data> dePack(const base::Data& packed) const;

    // Big-endian text hash of the hardware model string; 0 when there is none.
    static base::Data machineTag();

private:
    std::string mAESKey;
};
