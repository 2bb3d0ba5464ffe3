#include "SDK/Messenger/Kit/Utils.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "SDK/Messenger/Kit/PinyinTables.h"
#include "base/Calendar.h"
#include "base/Clock.h"
#include "base/DateFormatter.h"
#include "base/Device.h"
#include "base/Digest.h"
#include "base/Random.h"
#include "base/StringUtil.h"
#include "base/TextEncoding.h"
#include "base/UserDefaults.h"
#include "base/Utf16.h"
#include "net/Reachability.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"

namespace messenger {

namespace {

constexpr std::string_view kSitePrefixes[] = {"rorivoru", "derodizu"};
// The client channel id the messenger servers see.
constexpr char kTTID[] = "700159@darev_phone_1.0.0";
// Where the per-installation device id is kept when the device has no hardware address.
constexpr char kInstallationIdKey[] = "MessengerKitInstallationId";

bool isIdeograph(char32_t c) { return c >= kPinyinFirst && c <= kPinyinLast; }

std::string utf8OfCodePoint(char32_t c) {
    std::u32string one(1, c);
    std::u16string units;
    if (c >= 0x10000) {
        units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
        units.push_back(static_cast<char16_t>(c));
    }
    return base::utf16ToUtf8(units);
}

// The code points of a UTF-8 text (a lone surrogate or bad byte stays one unit).
std::vector<char32_t> codePointsOf(const std::string& text) {
    const std::u16string units = base::utf8ToUtf16(text);
    std::vector<char32_t> points;
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            points.push_back(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            points.push_back(unit);
        }
    }
    return points;
}

std::vector<std::string> readingsOfCodePoint(char32_t c) {
    if (c > 0xFFFF)
        return {utf8OfCodePoint(c)};
    return Utils::findPinyin(static_cast<char16_t>(c));
}

// The first character of a reading (a syllable's first letter, or the character itself).
std::string firstLetterOf(const std::string& reading) {
    const std::vector<char32_t> points = codePointsOf(reading);
    return points.empty() ? std::string() : utf8OfCodePoint(points.front());
}

// Leading digits as the platform's leadingIntValue reads them (optional sign, 0 when none).
int leadingIntValue(std::string_view text) {
    text = base::trimWhitespace(text);
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), INT32_MAX);
    return static_cast<int>(negative ? -value : value);
}

std::string quotedPatternText(const std::string& text) {
    return "'" + base::replaceAll(text, "'", "''") + "'";
}

}  // namespace

std::string Utils::clipSiteNameOfUid(const std::string& uid) {
    if (uid.size() > 7)
        for (std::string_view prefix : kSitePrefixes)
            if (uid.starts_with(prefix))
                return uid.substr(prefix.size());
    return uid;
}

std::string Utils::getTTIDString() { return kTTID; }

std::optional<std::string> Utils::getMacAddressString() {
    const auto address = base::Device::current().macAddress;
    if (!address) {
        std::fputs("Error: if_nametoindex error/n", stdout);
        return std::nullopt;
    }
    return base::toHex(base::Data(address->begin(), address->end()), base::HexCase::Upper);
}

std::string Utils::calcUDIDString() {
    if (auto address = getMacAddressString())
        return base::md5Hex(*address);
    // Without an address every device would share the digest of "": keep a random id of this
    // installation instead.
    auto defaults = base::UserDefaults::standard();
    if (auto stored = defaults->stringForKey(kInstallationIdKey); stored && stored->size() == 32)
        return *stored;
    const std::string random = base::Random::bytes(16);
    const std::string id = base::toHex(base::Data(random.begin(), random.end()));
    defaults->setString(id, kInstallationIdKey);
    defaults->synchronize();
    return id;
}

std::string Utils::englishUppercaseLettersSet() { return "ABCDEFGHIJKLMNOPQRSTUVWXYZ"; }
std::string Utils::englishLowercaseLettersSet() { return "abcdefghijklmnopqrstuvwxyz"; }

bool Utils::isNetworkAvailableFlags(uint32_t* flags) {
    auto reachability = net::Reachability::reachabilityWithAddress("0.0.0.0");
    if (!reachability)
        return false;
    const uint32_t read = reachability->reachabilityFlags();
    if (flags)
        *flags = read;
    return (read & 2) != 0;
}

bool Utils::GenerateHash(int kind, base::Data* out, const base::Data& data) {
    if (!out || (kind != 0 && kind != 1))
        return false;
    *out = kind == 1 ? base::md5(data) : base::sha1(data);
    return true;
}

std::optional<std::string> Utils::generateHash(int kind, const uint8_t* bytes, size_t length) {
    base::Data digest;
    if (!GenerateHash(kind, &digest, base::Data(bytes, bytes + (bytes ? length : 0))))
        return std::nullopt;
    std::string text = "<";
    const std::string hex = base::toHex(digest);
    for (size_t i = 0; i < hex.size(); i += 8) {
        if (i > 0)
            text += ' ';
        text += hex.substr(i, 8);
    }
    return text + ">";
}

std::string Utils::getTimeIntervalDesc(base::Date date, base::Date offset) {
    const base::DateFields at = base::calendarFields(date);
    const base::DateFields reference = base::calendarFields(offset);
    char text[64];
    if (at.year != reference.year || at.month != reference.month || at.day != reference.day) {
        std::snprintf(text, sizeof text, "%d月%d日", at.month, at.day);
        return text;
    }
    const long long seconds = std::llabs(static_cast<long long>(offset.timeIntervalSince(date)));
    if (seconds > 3599 || (offset > date && seconds >= 180)) {
        std::snprintf(text, sizeof text, "%.2d:%.2d", at.hour, at.minute);
        return text;
    }
    if (seconds < 60)
        return "1分钟内";
    std::snprintf(text, sizeof text, "%d分钟前", static_cast<int>(seconds / 60));
    return text;
}

std::string Utils::SpecialUTF8String(const base::Json& object) {
    return object.is_string() ? object.get<std::string>() : std::string();
}

std::optional<std::string> Utils::stableStringWithUTF8String(const char* bytes) {
    if (!bytes)
        return std::nullopt;
    return stableStringWithUTF8String(bytes, std::char_traits<char>::length(bytes));
}

std::optional<std::string> Utils::stableStringWithUTF8String(const char* bytes, size_t length) {
    if (!bytes)
        return std::nullopt;
    std::string text(bytes, length);
    if (!base::decodeText(text, "UTF-8"))
        return std::nullopt;
    return text;
}

std::string Utils::encodeURL(const std::string& text) {
    // What may stand in a URL stays: the unreserved and the reserved characters, and "%".
    static constexpr std::string_view kLegal =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~!#$&'()*+,/:;=?@[]%";
    return base::percentEncode(text, kLegal);
}

std::optional<std::string> Utils::urlEncode(const std::string& text, const std::string& encoding) {
    auto bytes = base::equalsIgnoringAsciiCase(encoding, "UTF-8") ? std::optional<std::string>(text)
                                                                  : base::encodeText(text, encoding);
    if (!bytes)
        return std::nullopt;
    // Everything outside the unreserved set, so "#", "%" and the reserved characters never
    // end or split a value.
    return base::percentEncode(*bytes);
}

std::string Utils::encodeQueryValue(const base::Json& value) {
    auto textOf = [](const base::Json& item) {
        if (item.is_string())
            return item.get<std::string>();
        if (item.is_null())
            return std::string();
        return base::dumpJson(item);
    };
    std::string joined;
    if (value.is_array()) {
        for (const base::Json& item : value) {
            if (!joined.empty())
                joined += ',';
            joined += textOf(item);
        }
    } else {
        joined = textOf(value);
    }
    return base::percentEncode(joined);
}

std::string Utils::getStringWithDate(base::Date date, const std::optional<std::string>& seperator) {
    return getStringWithDate(date, seperator, true);
}

std::string Utils::getStringWithDate(base::Date date, const std::optional<std::string>& seperator,
                                     bool includeYear) {
    // The separator is literal text in the pattern, whatever letters it holds.
    const std::string separator = quotedPatternText(seperator.value_or("-"));
    const std::string pattern = includeYear ? "yyyy" + separator + "MM" + separator + "dd" : "MM" + separator + "dd";
    return base::formatDate(date, pattern);
}

std::optional<base::Date> Utils::getDateWithString(const std::string& text, const std::string& formate) {
    return base::parseDate(text, formate);
}

std::string Utils::getStringWithData(base::Date date, const std::string& format) {
    return base::formatDate(date, format);
}

base::Date Utils::theDateRelativeTodayWithInterval(int days) {
    return base::Date::now().addingSeconds(days * 86400.0);
}

base::Date Utils::theDateRelativeGivenDayWithInterval(int days, base::Date date) {
    return date.addingSeconds(days * 86400.0);
}

std::optional<std::string> Utils::getWeekdayWithDate(base::Date date) {
    static constexpr const char* kNames[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    const int number = leadingIntValue(base::formatDate(date, "c"));
    if (number < 1 || number > 7)
        return std::nullopt;
    return kNames[number - 1];
}

std::string Utils::createUUID() { return base::Random::uuidString(); }

uint32_t Utils::getSecondsSince1970() { return static_cast<uint32_t>(base::Clock::now()); }

std::vector<std::string> Utils::findPinyin(char16_t character) {
    if (character < kPinyinFirst || character > kPinyinLast)
        return {utf8OfCodePoint(character)};
    const PinyinTables& tables = pinyinTables();
    const size_t index = character - kPinyinFirst;
    const int shift = 2 * (character % 4);
    const uint16_t code = static_cast<uint16_t>(tables.main_index_table[index] |
                                                (((tables.hi2bits_index_table[index / 4] >> shift) & 3) << 8));
    if (code <= 421 && code < tables.sylla_table.size())
        return {tables.sylla_table[code]};
    if (code >= kPinyinMultiBase && static_cast<size_t>(code - kPinyinMultiBase) < tables.multi_pinyin_static_table.size()) {
        const auto& entry = tables.multi_pinyin_static_table[code - kPinyinMultiBase];
        std::vector<std::string> readings;
        for (uint16_t i = 0; i < entry[0] && i < 3; ++i)
            if (entry[1 + i] < tables.sylla_table.size())
                readings.push_back(tables.sylla_table[entry[1 + i]]);
        if (!readings.empty())
            return readings;
    }
    return {utf8OfCodePoint(character)};
}

std::optional<std::string> Utils::getPinyinCapChar(const std::optional<std::string>& name) {
    if (!name || name->empty())
        return std::nullopt;
    const char32_t first = codePointsOf(*name).front();
    const std::vector<std::string> readings = readingsOfCodePoint(first);
    if (readings.empty() || readings.front().empty())
        return utf8OfCodePoint(first);
    const std::string letter = firstLetterOf(readings.front());
    if (letter.size() == 1 && letter[0] >= 'a' && letter[0] <= 'z')
        return std::string(1, static_cast<char>(letter[0] - 'a' + 'A'));
    if (isIdeograph(first))
        return "^";
    return letter;
}

std::string Utils::getPinyinLookforString(const std::string& name) {
    if (name.empty())
        return "";
    std::vector<std::pair<std::string, std::string>> spellings{{"", ""}};
    for (char32_t c : codePointsOf(name)) {
        std::vector<std::pair<std::string, std::string>> next;
        for (const std::string& reading : readingsOfCodePoint(c))
            for (const auto& [full, initials] : spellings)
                next.emplace_back(full + reading, initials + firstLetterOf(reading));
        spellings = std::move(next);
    }
    std::string lines;
    for (const auto& [full, initials] : spellings)
        lines += full + "\t" + initials + "\n";
    return lines;
}

std::string Utils::genNewSearchField(const std::optional<std::string>& field, const std::string& name) {
    if (!field || field->empty())
        return getPinyinLookforString(name);
    if (field->find('\n') != std::string::npos)
        return *field;
    return *field + "\n" + getPinyinLookforString(name);
}

bool Utils::isvEdoru() { return base::Device::current().model.starts_with("iPho"); }

std::map<std::string, std::string> Utils::getParamsInUrlString(const std::string& url) {
    std::map<std::string, std::string> params;
    const size_t mark = url.find('?');
    if (mark == std::string::npos)
        return params;
    std::string query = url.substr(mark + 1);
    if (size_t hash = query.find('#'); hash != std::string::npos)
        query.resize(hash);
    for (const std::string& pair : base::split(query, "&")) {
        const std::vector<std::string> parts = base::split(pair, "=");
        if (parts.size() >= 2)
            params[parts[0]] = parts[1];
    }
    return params;
}

ui::Size Utils::getSizeFromImageUrl(const std::string& url) {
    ui::Size size;
    const size_t mark = url.find('?');
    if (mark == std::string::npos)
        return size;
    int found = 0;
    for (const std::string& part : base::split(url.substr(mark + 1), "&")) {
        for (auto [key, side] : {std::pair<std::string_view, double*>{"width=", &size.width},
                                 std::pair<std::string_view, double*>{"height=", &size.height}}) {
            const size_t at = part.find(key);
            if (at == std::string::npos)
                continue;
            const std::string_view rest = std::string_view(part).substr(at + key.size());
            if (!rest.empty())
                *side = leadingIntValue(rest);
            if (++found == 2)
                return size;
        }
    }
    return size;
}

ui::Size Utils::getImageFitsize(ui::Size size, ui::Size maxSize) {
    if (size.width <= maxSize.width && size.height <= maxSize.height)
        return size;
    const double widthRatio = size.width / maxSize.width;
    const double heightRatio = size.height / maxSize.height;
    const double ratio = widthRatio > heightRatio ? widthRatio : heightRatio;
    return {std::trunc(size.width / ratio), std::trunc(size.height / ratio)};
}

int32_t Utils::getIntegerSizeFromCGSize(ui::Size size) {
    const uint32_t width = static_cast<uint32_t>(static_cast<int32_t>(size.width));
    const uint32_t height = static_cast<uint32_t>(static_cast<int32_t>(size.height));
    return static_cast<int32_t>((width << 16) | height);
}

ui::Size Utils::getCGSizeFromIntegerSize(int32_t size) {
    return {static_cast<double>(size >> 16), static_cast<double>(size & 0xFFFF)};
}

void addRoundedRectToPath(ui::GraphicsContext& context, const ui::Rect& rect, double ovalWidth, double ovalHeight) {
    if (ovalWidth == 0 || ovalHeight == 0) {
        context.addRect(rect);
        return;
    }
    using std::numbers::pi;
    context.save();
    context.translate(rect.origin.x, rect.origin.y);
    context.scaleBy(ovalWidth, ovalHeight);
    const double w = rect.size.width / ovalWidth;
    const double h = rect.size.height / ovalHeight;
    // Quarter circles of radius 1 inside each corner, starting at the middle of the right side.
    context.moveTo({w, h / 2});
    context.addArc({w - 1, h - 1}, 1, 0, pi / 2, ui::ArcDirection::Clockwise);
    context.addArc({1, h - 1}, 1, pi / 2, pi, ui::ArcDirection::Clockwise);
    context.addArc({1, 1}, 1, pi, 3 * pi / 2, ui::ArcDirection::Clockwise);
    context.addArc({w - 1, 1}, 1, 3 * pi / 2, 2 * pi, ui::ArcDirection::Clockwise);
    context.closePath();
    context.restore();
}

std::shared_ptr<ui::Image> Utils::createRoundedRectImage(const std::shared_ptr<ui::Image>& image, ui::Size size,
                                                         double cornerRadius) {
    const double scale = base::Device::current().screenScale;
    auto context = ui::GraphicsContext::imageContext(size, ui::Opacity::Transparent, scale);
    if (!context)
        return nullptr;
    context->beginPath();
    addRoundedRectToPath(*context, {0, 0, size.width, size.height}, cornerRadius, cornerRadius);
    context->clip();
    if (image)
        context->drawImage(*image, {0, 0, size.width, size.height});
    auto rounded = context->makeImage();
    if (!rounded || !rounded->pngData())
        return rounded;
    // The bitmap carries no scale of its own: its pixel size is the size times the screen scale.
    return ui::Image::withData(*rounded->pngData(), 1);
}

}  // namespace messenger
