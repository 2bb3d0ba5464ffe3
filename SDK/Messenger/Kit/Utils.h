// The messenger kit's stateless helpers: device identity, digests, reachability, URL escaping,
// dates and relative times, pinyin index letters and search fields of contact names, image
// sizes and rounded images.
//
// Contract: any thread, except the image operations (screen scale), which run on the main
// thread. Texts that may be "nil" are std::optional.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Data.h"
#include "base/Date.h"
#include "base/Json.h"
#include "ui/Geometry.h"

namespace ui {
class GraphicsContext;
class Image;
}  // namespace ui
namespace store {
class ManagedObject;
}

namespace messenger {

class Utils final {
public:
    Utils() = delete;

    static std::string clipSiteNameOfUid(const std::string& uid);
    static std::string getTTIDString();
    // The device id: the MD5 of the hardware address when the device has one; otherwise a
    // random id made once per installation (so devices without an address do not share one).
    static std::string calcUDIDString();
    static std::optional<std::string> getMacAddressString();
    static std::optional<std::string> getIMEI() { return std::nullopt; }
    static std::optional<std::string> getSerialNumber() { return std::nullopt; }
    static std::string englishUppercaseLettersSet();
    static std::string englishLowercaseLettersSet();

    static bool isNetworkAvailableFlags(uint32_t* flags);
    static bool isNetworkAvailable() { return isNetworkAvailableFlags(nullptr); }

    // kind 1 MD5, kind 0 SHA-1.
    static bool GenerateHash(int kind, base::Data* out, const base::Data& data);
    // "<0123abcd 4567...>", nullopt for an unknown kind.
    static std::optional<std::string> generateHash(int kind, const uint8_t* bytes, size_t length);

    static void CoreDataDebugError() {}
    static void debugErroInfo(const std::string&) {}

    static std::string getTimeIntervalDesc(base::Date date, base::Date offset);

    static std::string SpecialUTF8String(const base::Json& object);
    static std::optional<std::string> stableStringWithUTF8String(const char* bytes);
    static std::optional<std::string> stableStringWithUTF8String(const char* bytes, size_t length);

    static std::string encodeURL(const std::string& text);
    // Every character but the RFC 3986 unreserved ones escaped, in `encoding` ("UTF-8",
    // "GB18030", ...): fit for a query value. nullopt when the text has no form in it.
    static std::optional<std::string> urlEncode(const std::string& text, const std::string& encoding = "UTF-8");
    // A query value that may be a list: its items' texts joined with "," and escaped as one.
    static std::string encodeQueryValue(const base::Json& value);

    static std::string getStringWithDate(base::Date date, const std::optional<std::string>& seperator);
    static std::string getStringWithDate(base::Date date, const std::optional<std::string>& seperator,
                                         bool includeYear);
    static std::optional<base::Date> getDateWithString(const std::string& text, const std::string& formate);
    static std::string getStringWithData(base::Date date, const std::string& format);
    static base::Date theDateRelativeTodayWithInterval(int days);
    static base::Date theDateRelativeGivenDayWithInterval(int days, base::Date date);
    static std::optional<std::string> getWeekdayWithDate(base::Date date);
    static std::string createUUID();
    static uint32_t getSecondsSince1970();

    static std::optional<std::string> getPinyinCapChar(const std::optional<std::string>& name);
    static std::vector<std::string> findPinyin(char16_t character);
    static std::string getPinyinLookforString(const std::string& name);
    static std::string genNewSearchField(const std::optional<std::string>& field, const std::string& name);
    static std::optional<std::string> genNewSearchFieldForPZPerson(const std::shared_ptr<store::ManagedObject>&) {
        return std::nullopt;
    }

    static bool isvEdoru();
    static std::map<std::string, std::string> getParamsInUrlString(const std::string& url);
    static ui::Size getSizeFromImageUrl(const std::string& url);
    static ui::Size getImageFitsize(ui::Size size, ui::Size maxSize);
    static int32_t getIntegerSizeFromCGSize(ui::Size size);
    static ui::Size getCGSizeFromIntegerSize(int32_t size);
    static std::shared_ptr<ui::Image> createRoundedRectImage(const std::shared_ptr<ui::Image>& image, ui::Size size,
                                                             double cornerRadius);
};

// Adds a rectangle with corners of the given oval width and height to the context's path.
void addRoundedRectToPath(ui::GraphicsContext& context, const ui::Rect& rect, double ovalWidth, double ovalHeight);

}  // namespace messenger
