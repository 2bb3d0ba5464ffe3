#include "SDK/Analytics/UTTraceUtils.h"

#include <cctype>
#include <cstring>

#include "SDK/Analytics/UTStringUtils.h"

bool UTTraceUtils::isFieldFormatOK(const std::optional<std::string>& text) {
    if (!text)
        return true;
    const std::string& value = *text;
    for (size_t i = 0; i < value.size(); ++i)
        if (value[i] == '\n' || (value[i] == '|' && i + 1 < value.size() && value[i + 1] == '|'))
            return false;
    return true;
}

bool UTTraceUtils::isArgsFieldFormatOK(const std::optional<std::string>& text) {
    if (!text)
        return true;
    if (!isFieldFormatOK(text))
        return false;
    for (const char* reserved : {"dep", "idx", "_cp"})
        if (text->find(reserved) != std::string::npos)
            return false;
    return true;
}

std::string UTTraceUtils::correctField(const std::optional<std::string>& text) {
    if (!text)
        return {};
    std::string out;
    out.reserve(text->size());
    appendCorrected(out, *text);
    return out;
}

// One pass with the result of replacing line feeds first and then "||", left to right.
void UTTraceUtils::appendCorrected(std::string& out, std::string_view text) {
    // Most texts hold neither a line feed nor a '|': copied whole after two quick looks.
    if (std::memchr(text.data(), '\n', text.size()) == nullptr &&
        std::memchr(text.data(), '|', text.size()) == nullptr) {
        out.append(text);
        return;
    }
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            out.append(text.substr(start, i - start));
            out += "$Newline$";
            start = i + 1;
        } else if (text[i] == '|' && i + 1 < text.size() && text[i + 1] == '|') {
            out.append(text.substr(start, i - start));
            out += "$DoubleVLines$";
            ++i;
            start = i + 1;
        }
    }
    out.append(text.substr(start));
}

namespace {

// Whether a property text holds none of the five texts that a property must not hold, in
// one pass.
bool isPropertyTextOK(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const std::string_view rest = text.substr(i);
        switch (text[i]) {
        case '\n': return false;
        case '|': if (rest.starts_with("||")) return false; break;
        case 'd': if (rest.starts_with("dep")) return false; break;
        case 'i': if (rest.starts_with("idx")) return false; break;
        case '_': if (rest.starts_with("_cp")) return false; break;
        default: break;
        }
    }
    return true;
}

bool areFieldsOK(const std::optional<std::string>& page, const std::optional<std::string>& arg1,
                 const std::optional<std::string>& arg2, const std::optional<std::string>& arg3) {
    return UTTraceUtils::isFieldFormatOK(page) && UTTraceUtils::isFieldFormatOK(arg1) &&
           UTTraceUtils::isFieldFormatOK(arg2) && UTTraceUtils::isFieldFormatOK(arg3);
}

}  // namespace

bool UTTraceUtils::isTraceOK(const std::optional<std::string>& page,
                             const std::optional<std::string>& arg1,
                             const std::optional<std::string>& arg2,
                             const std::optional<std::string>& arg3, const base::Json& args) {
    if (!areFieldsOK(page, arg1, arg2, arg3))
        return false;
    // The "k=v,k=v" text passes exactly when each key and value does: its separators can
    // neither form nor split a line feed, "||", "dep", "idx" or "_cp". Checked without
    // building the text.
    return UTStringUtils::allDictDescribeTexts(args, isPropertyTextOK);
}

bool UTTraceUtils::isTraceOKDescribed(const std::optional<std::string>& page,
                             const std::optional<std::string>& arg1,
                             const std::optional<std::string>& arg2,
                             const std::optional<std::string>& arg3,
                             const UTEventProperties& properties) {
    // The description is checked whole, with the same result as each key and value.
    return areFieldsOK(page, arg1, arg2, arg3) && isPropertyTextOK(properties.text());
}

std::string UTTraceUtils::replaceIgnoringCase(const std::string& text, const std::string& needle,
                                              const std::string& replacement) {
    if (needle.empty())
        return text;
    std::string result;
    result.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        bool match = at + needle.size() <= text.size();
        for (size_t i = 0; match && i < needle.size(); ++i)
            match = std::tolower(static_cast<unsigned char>(text[at + i])) ==
                    std::tolower(static_cast<unsigned char>(needle[i]));
        if (match) {
            result += replacement;
            at += needle.size();
        } else {
            result += text[at++];
        }
    }
    return result;
}

std::string UTLogTranslater::translate(const std::string& page, int eventId,
                                       const std::string& arg1, const std::string& arg2,
                                       const std::string& arg3, const base::Json& args) {
    return translateDescribed(page, eventId, arg1, arg2, arg3, UTEventProperties(args).text());
}

std::string UTLogTranslater::translateDescribed(const std::string& page, int eventId,
                                                const std::string& arg1, const std::string& arg2,
                                                const std::string& arg3,
                                                std::string_view properties) {
    std::string text;
    switch (eventId) {
    case 1002: return "(FIRST_START)";
    case 1003: return "(START)";
    case 1009: return "(FROM_BACKGROUND)";
    case 6003: return {};
    case 1005: text = "(LOCATION){Page:" + page + ",longitude:" + arg1 + ",latitude:" + arg2; break;
    case 1006: text = "(USER_REGISTER){UserNick:" + arg1; break;
    case 1007: text = "(LOGIN_IN){UserNick:" + arg1; break;
    case 1008: text = "(LOGIN_OUT){UserNick:" + arg1; break;
    case 1010: text = "(TO_BACKGROUND){Resident:" + arg1; break;
    case 2001:
        text = "(PAGE){Page:" + page + ",From:" + arg1 + ",By:" + arg2 + ",Duration:" + arg3;
        break;
    case 2101: text = "(CTRL_CLICKED){Page:" + page + ",ControlName:" + arg1; break;
    case 2102:
        text = "(CTRL_ITEM_SELECTED){Page:" + page + ",ControlName:" + arg1 + ",Index:" + arg3;
        break;
    case 4002: text = "(PUSH_ARRIVE){PushName:" + arg1; break;
    case 4003: text = "(PUSH_DISPLAY){PushName:" + arg1; break;
    case 4004: text = "(PUSH_VIEW){PushName:" + arg1; break;
    case 4005: text = "(SEARCH_KEYWORD){Category:" + arg1 + ",Keyword:" + arg2; break;
    case 5001: text = "(SHARE){Category:" + arg1 + ",Content:" + arg2; break;
    case 8001: text = "(TRADE){OrderID:" + arg1; break;
    case 19999: text = "(CUSTOM){EventID:" + arg1 + ",Duration:" + arg3 + "(ms)"; break;
    default:
        text = "(NOMATCH:" + std::to_string(eventId) + "){Page:" + page + ",arg1:" + arg1 +
               ",arg2:" + arg2 + ",arg3:" + arg3;
    }
    if (!properties.empty()) {
        text += ",args|";
        text += properties;
    }
    return text + "}";
}
