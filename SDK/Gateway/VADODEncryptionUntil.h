// The gateway library's block cipher: AES-256-CBC with an all-zero IV and PKCS#7 padding,
// keyed by a text whose UTF-8 bytes (at most 32) are padded with zero bytes to 32. The key
// is derived from a name and so protects nothing against a reader of the code; use it only
// where a peer expects this exact form, never to keep a secret.
//
// Contract: class operations only, pure, any thread. An empty key text, absent data or a
// cipher failure (bad padding, ill-formed UTF-8 where text is expected) answers nullopt.
#pragma once

#include <optional>
#include <string>

#include "base/Data.h"

class VADODEncryptionUntil final {
public:
    enum Operation : int { kEncrypt = 0, kDecrypt = 1 };

    // The enciphered UTF-8 bytes of the string; nullopt when the string or key is empty.
    static std::optional<base::Data> encryptionString(const std::string& string, const std::string& key);
    // The deciphered bytes read as UTF-8 text.
    static std::optional<std::string> decryptWithKeyDecrypDta(const std::string& key,
                                                              const std::optional<base::Data>& data);
    static std::optional<base::Data> encryptWithKey(const std::string& key, const base::Data& data);
    static std::optional<base::Data> decryptWithKeyData(const std::string& key, const base::Data& data);
    // One cipher run in the given direction; exactly the bytes the cipher produced.
    static std::optional<base::Data> transpose(const std::string& key, Operation operation,
                                               const base::Data& data);

    // The 32 key bytes built from the key text.
    static base::Data keyBytes(const std::string& key);

    VADODEncryptionUntil() = delete;
};
