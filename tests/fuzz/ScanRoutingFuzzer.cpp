// Fuzz target for the scan screen's reading of codes: for any scanned text, a code counts as
// under one of the known prefixes (QR centre, mobile site, tiny codes, payment, app store)
// only when a URL reader finds exactly that prefix's host in it, without user info; the
// app-scheme check never passes an internal page, a security link or an item by "iu=".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "UI/Scan/ScanRouting.h"
#include "net/UrlParts.h"

namespace {

void check(bool holds, const char* what, const std::string& input, const std::string& prefix = {}) {
    if (holds)
        return;
    std::fprintf(stderr, "scan routing: %s\nprefix: %s\ncode (%zu bytes): %.300s\n", what, prefix.c_str(), input.size(),
                 input.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string code(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> prefixes = {ScanRouting::qrCenterPrefix(), ScanRouting::mobileSitePrefix(),
                                         ScanRouting::appStorePrefix()};
    for (const auto& list : {ScanRouting::tinyCodePrefixes(), ScanRouting::paymentPrefixes()})
        prefixes.insert(prefixes.end(), list.begin(), list.end());
    for (const auto& prefix : prefixes) {
        for (bool ignoringCase : {false, true}) {
            if (!ScanRouting::isUnderPrefix(code, prefix, ignoringCase))
                continue;
            const net::UrlParts parts = net::splitUrl(code);
            const net::UrlParts known = net::splitUrl(prefix);
            check(parts.host == known.host, "a code on another host counts as a known one", code, prefix);
            const size_t authority = code.find("://") + 3;
            const size_t end = code.find_first_of("/?#", authority);
            const std::string host = code.substr(authority, end == std::string::npos ? std::string::npos : end - authority);
            check(host.find_first_of("@\\:") == std::string::npos, "user info, a port or a backslash passes", code, prefix);
            check(ScanRouting::startsWithIgnoringCase(code, prefix), "a code not beginning with its prefix", code, prefix);
            const size_t scheme = prefix.find("://");
            check(ignoringCase || code.compare(0, scheme, prefix, 0, scheme) == 0, "the scheme's case ignored", code,
                  prefix);
        }
    }
    const std::string schemePrefix = ScanRouting::kAppSchemePrefix;
    if (code.starts_with(schemePrefix)) {
        if (const auto action = ScanRouting::appSchemeAction(code.substr(schemePrefix.size()))) {
            check(action->find("internal:") == std::string::npos && action->find("securl") == std::string::npos &&
                      action->find("iu=") == std::string::npos,
                  "a forbidden action passes", code);
        }
    }
    return 0;
}

