#include "device/JourneyScript.h"

#include <cctype>
#include <cstdlib>
#include <utility>

#include "base/StringUtil.h"
#include "device/CameraPictures.h"
#include "device/JourneyTime.h"

namespace device {

namespace {

struct Kind {
    const char* name;
    StepKind kind;
};

constexpr Kind kKinds[] = {
    {"launch", StepKind::Launch},       {"restart", StepKind::Restart},
    {"tap", StepKind::Tap},             {"long-press", StepKind::LongPress},
    {"swipe", StepKind::Swipe},         {"type", StepKind::Type},
    {"return", StepKind::Return},       {"back", StepKind::Back},
    {"open-url", StepKind::OpenUrl},    {"push", StepKind::Push},
    {"network", StepKind::Network},     {"wait", StepKind::Wait},
    {"wait-for", StepKind::WaitFor},    {"expect", StepKind::Expect},
    {"expect-not", StepKind::ExpectNot}, {"snapshot", StepKind::Snapshot},
    {"server", StepKind::Server},       {"expect-request", StepKind::ExpectRequest},
    {"expect-no-request", StepKind::ExpectNoRequest}, {"expect-event", StepKind::ExpectEvent},
    {"home", StepKind::Home},           {"expect-no-repeated-request", StepKind::ExpectNoRepeatedRequest},
    {"expect-opened", StepKind::ExpectOpened}, {"browse-opened", StepKind::BrowseOpened},
    {"expect-page", StepKind::ExpectPage},     {"open-page-link", StepKind::OpenPageLink},
    {"wait-notification", StepKind::WaitNotification},
    {"expect-no-notification", StepKind::ExpectNoNotification},
    {"camera", StepKind::Camera},              {"motion", StepKind::Motion},              {"location", StepKind::Location},
    {"microphone", StepKind::Microphone},      {"payment-app", StepKind::PaymentApp},
    {"clock", StepKind::Clock},                {"background", StepKind::Background},
    {"date", StepKind::Date},
};

// Reads the rest of a line token by token.
class Reader {
public:
    explicit Reader(std::string text) : text_(std::move(text)) {}

    bool atEnd() {
        skipSpace();
        return at_ >= text_.size();
    }
    std::string rest() {
        skipSpace();
        return std::string(base::trimWhitespace(text_.substr(at_)));
    }
    // A word up to the next space.
    std::string word() {
        skipSpace();
        size_t begin = at_;
        while (at_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[at_])))
            ++at_;
        return text_.substr(begin, at_ - begin);
    }
    // The next word without taking it.
    std::string peekWord() {
        const size_t at = at_;
        std::string next = word();
        at_ = at;
        return next;
    }
    // A field condition NAME=VALUE, the value a word or a quoted text; nullopt (and the
    // reason in `error`) when the next word is not one.
    std::optional<std::pair<std::string, std::string>> fieldCondition(std::string& error) {
        skipSpace();
        const size_t begin = at_;
        while (at_ < text_.size() && text_[at_] != '=' && !std::isspace(static_cast<unsigned char>(text_[at_])))
            ++at_;
        std::string name = text_.substr(begin, at_ - begin);
        if (at_ >= text_.size() || text_[at_] != '=' || name.empty()) {
            at_ = begin;
            error = "expected FIELD=VALUE, not " + word();
            return std::nullopt;
        }
        ++at_;
        if (startsWith('"')) {
            auto value = quoted(error);
            if (!value)
                return std::nullopt;
            return std::pair{std::move(name), std::move(*value)};
        }
        std::string value = word();
        if (value.empty()) {
            error = "expected a value after " + name + "=";
            return std::nullopt;
        }
        return std::pair{std::move(name), std::move(value)};
    }
    bool startsWith(char c) {
        skipSpace();
        return at_ < text_.size() && text_[at_] == c;
    }
    // A quoted text; nullopt (and the reason in `error`) when it is not one.
    std::optional<std::string> quoted(std::string& error) {
        skipSpace();
        if (at_ >= text_.size() || text_[at_] != '"') {
            error = "expected a text in double quotes";
            return std::nullopt;
        }
        std::string out;
        for (++at_; at_ < text_.size(); ++at_) {
            char c = text_[at_];
            if (c == '\\' && at_ + 1 < text_.size()) {
                out += text_[++at_];
            } else if (c == '"') {
                ++at_;
                if (out.empty()) {
                    error = "the text is empty";
                    return std::nullopt;
                }
                return out;
            } else {
                out += c;
            }
        }
        error = "the text has no closing quote";
        return std::nullopt;
    }

private:
    void skipSpace() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])))
            ++at_;
    }
    std::string text_;
    size_t at_ = 0;
};

std::optional<double> parseNumber(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size())
        return std::nullopt;
    return value;
}

// "2s", "1.5s", "300ms": seconds, positive and at most an hour.
std::optional<double> parseDuration(const std::string& text) {
    std::optional<double> value;
    if (text.size() > 2 && text.ends_with("ms")) {
        value = parseNumber(text.substr(0, text.size() - 2));
        if (value)
            *value /= 1000;
    } else if (text.size() > 1 && text.ends_with("s")) {
        value = parseNumber(text.substr(0, text.size() - 1));
    }
    if (!value || !(*value > 0) || *value > 3600)
        return std::nullopt;
    return value;
}

// "X,Y" in points of the screen.
std::optional<ui::Point> parsePoint(const std::string& text) {
    size_t comma = text.find(',');
    if (comma == std::string::npos)
        return std::nullopt;
    auto x = parseNumber(std::string(base::trimWhitespace(text.substr(0, comma))));
    auto y = parseNumber(std::string(base::trimWhitespace(text.substr(comma + 1))));
    if (!x || !y || *x < 0 || *y < 0)
        return std::nullopt;
    return ui::Point{*x, *y};
}

// `"text"`, `#id` or `X,Y`.
std::optional<StepTarget> parseTarget(Reader& reader, std::string& error) {
    StepTarget target;
    if (reader.startsWith('"')) {
        auto text = reader.quoted(error);
        if (!text)
            return std::nullopt;
        target.by = StepTarget::By::Text;
        target.value = *text;
        return target;
    }
    std::string word = reader.word();
    if (word.size() > 1 && word[0] == '#') {
        target.by = StepTarget::By::Id;
        target.value = word.substr(1);
        return target;
    }
    if (auto point = parsePoint(word)) {
        target.by = StepTarget::By::Point;
        target.point = *point;
        return target;
    }
    error = word.empty() ? "expected \"text\", #id or X,Y" : "expected \"text\", #id or X,Y, not " + word;
    return std::nullopt;
}

// A snapshot's name becomes a file name in the output folder: letters, digits, "-", "_"
// and "." only, not starting with a dot.
bool isSafeName(const std::string& name) {
    if (name.empty() || name.size() > 100 || name[0] == '.')
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.')
            return false;
    return true;
}

// The step's arguments; the reason on failure.
std::optional<std::string> parseArguments(JourneyStep& step, Reader& reader) {
    std::string error;
    switch (step.kind) {
    case StepKind::Restart:
        if (!reader.atEnd()) {
            if (reader.word() != "new-ports")
                return "expected new-ports or nothing after restart";
            step.newPorts = true;
        }
        break;
    case StepKind::Launch:
    case StepKind::Return:
    case StepKind::Back:
    case StepKind::Background:
        break;
    case StepKind::Tap:
    case StepKind::LongPress: {
        auto target = parseTarget(reader, error);
        if (!target)
            return error;
        step.target = *target;
        // A long press may be held longer than its second: `long-press "text" 3s`.
        if (step.kind == StepKind::LongPress && !reader.atEnd()) {
            auto seconds = parseDuration(reader.word());
            if (!seconds || *seconds < 1 || *seconds > 60)
                return "expected how long to hold, 1s to 60s";
            step.seconds = *seconds;
        }
        break;
    }
    case StepKind::Swipe: {
        const std::string direction = reader.word();
        if (direction == "up")
            step.direction = SwipeDirection::Up;
        else if (direction == "down")
            step.direction = SwipeDirection::Down;
        else if (direction == "left")
            step.direction = SwipeDirection::Left;
        else if (direction == "right")
            step.direction = SwipeDirection::Right;
        else
            return "expected up, down, left or right";
        if (reader.atEnd())
            break;
        const std::string next = reader.word();
        if (next == "by") {
            const auto points = parseNumber(reader.word());
            if (!points || *points < 20 || *points > 400 || !reader.atEnd())
                return "expected a distance of 20 to 400 points after by";
            step.distance = *points;
            break;
        }
        if (next == "from") {
            if (reader.word() != "edge")
                return "expected edge after from";
            step.fromEdge = true;
            break;
        }
        if (next != "on")
            return "expected on \"text\", on #id, from edge or by N after the direction";
        auto target = parseTarget(reader, error);
        if (!target)
            return error;
        if (target->by == StepTarget::By::Point)
            return "expected on \"text\" or on #id";
        step.target = *target;
        if (reader.atEnd())
            break;
        // A slow drag from the middle of the view: "on #knob by 40".
        if (reader.word() != "by")
            return "expected by N after the view";
        const auto points = parseNumber(reader.word());
        if (!points || *points < 20 || *points > 400 || !reader.atEnd())
            return "expected a distance of 20 to 400 points after by";
        step.distance = *points;
        break;
    }
    case StepKind::Type: {
        auto text = reader.quoted(error);
        if (!text)
            return error;
        step.text = *text;
        break;
    }
    case StepKind::OpenUrl: {
        step.text = reader.word();
        if (step.text.empty())
            return "expected a URL";
        if (step.text.find(':') == std::string::npos)
            return "expected a URL with a scheme, not " + step.text;
        break;
    }
    case StepKind::Push: {
        std::string rest = reader.rest();
        if (rest.ends_with("background") && !rest.ends_with("\"background")) {
            std::string before(base::trimWhitespace(rest.substr(0, rest.size() - 10)));
            if (before.ends_with("}")) {
                step.background = true;
                rest = before;
            }
        }
        step.payload = base::Json::parse(rest, nullptr, false);
        if (step.payload.is_discarded() || !step.payload.is_object())
            return "expected a JSON object";
        return std::nullopt;  // the payload took the rest of the line
    }
    case StepKind::Network: {
        const std::string kind = reader.word();
        if (kind == "wifi")
            step.network = NetworkKind::WiFi;
        else if (kind == "cellular")
            step.network = NetworkKind::Cellular;
        else if (kind == "offline")
            step.network = NetworkKind::Offline;
        else
            return "expected wifi, cellular or offline";
        break;
    }
    case StepKind::Home: {
        step.seconds = kDefaultHomeSeconds;
        if (reader.atEnd())
            break;
        auto seconds = parseDuration(reader.word());
        if (!seconds)
            return "expected a duration such as 3s";
        step.seconds = *seconds;
        break;
    }
    case StepKind::Clock: {
        // "clock +Nd": the phone's date moves on N days (1 to 30), the sandbox's with it.
        const std::string amount = reader.word();
        int days = 0;
        if (amount.size() >= 3 && amount.front() == '+' && amount.back() == 'd')
            days = std::atoi(amount.substr(1, amount.size() - 2).c_str());
        if (days < 1 || days > 30)
            return "expected a number of days such as +1d";
        step.seconds = days * 86400.0;
        break;
    }
    case StepKind::Date: {
        // "date yyyy-MM-dd HH:mm": the phone's date and time (China time), the sandbox's with it.
        const std::string day = reader.word();
        const auto start = parseJourneyDate(day + " " + reader.word());
        if (!start)
            return "expected a date and time such as 2026-12-31 23:59 (China time)";
        step.seconds = *start;
        break;
    }
    case StepKind::Wait: {
        auto seconds = parseDuration(reader.word());
        if (!seconds)
            return "expected a duration such as 2s or 300ms";
        step.seconds = *seconds;
        break;
    }
    case StepKind::BrowseOpened:
        break;
    case StepKind::WaitFor:
    case StepKind::Expect:
    case StepKind::ExpectNot:
    case StepKind::ExpectOpened:
    case StepKind::ExpectPage:
    case StepKind::OpenPageLink: {
        // Whether a view is shown may also be asked by its identifier: `expect #name`.
        const bool byId = (step.kind == StepKind::WaitFor || step.kind == StepKind::Expect ||
                           step.kind == StepKind::ExpectNot) &&
                          reader.peekWord().size() > 1 && reader.peekWord()[0] == '#';
        if (byId) {
            step.target = {StepTarget::By::Id, reader.word().substr(1), {}};
        } else {
            auto text = reader.quoted(error);
            if (!text)
                return error;
            step.target = {StepTarget::By::Text, *text, {}};
        }
        if (step.kind == StepKind::WaitFor || step.kind == StepKind::ExpectOpened) {
            step.seconds = kDefaultWaitForSeconds;
            if (!reader.atEnd()) {
                auto seconds = parseDuration(reader.word());
                if (!seconds)
                    return "expected a duration such as 10s after the text";
                step.seconds = *seconds;
            }
        }
        break;
    }
    case StepKind::ExpectNoNotification: {
        auto text = reader.quoted(error);
        if (!text)
            return error;
        step.target = {StepTarget::By::Text, *text, {}};
        break;
    }
    case StepKind::WaitNotification: {
        auto text = reader.quoted(error);
        if (!text)
            return error;
        step.target = {StepTarget::By::Text, *text, {}};
        step.seconds = kDefaultWaitForSeconds;
        while (!reader.atEnd()) {
            const std::string word = reader.word();
            if (word == "background") {
                step.background = true;
                continue;
            }
            auto seconds = parseDuration(word);
            if (!seconds)
                return "expected a duration such as 90s, or background, after the text";
            step.seconds = *seconds;
        }
        break;
    }
    case StepKind::Camera: {
        // camera "picture" [at X,Y] [size S] [turn DEGREES] [tilt T] | camera none |
        // camera noise off|on|strong|heavy | camera light dim|normal
        if (reader.peekWord() == "none") {
            step.text = reader.word();
            break;
        }
        if (reader.peekWord() == "noise") {
            reader.word();
            const auto level = sensorNoiseNamed(reader.word());
            if (!level || !reader.atEnd())
                return "expected camera noise off, on, strong or heavy";
            step.sensorNoise = level;
            break;
        }
        if (reader.peekWord() == "light") {
            reader.word();
            const std::string light = reader.word();
            if ((light != "dim" && light != "normal") || !reader.atEnd())
                return "expected camera light dim or normal";
            step.dimRoom = light == "dim";
            break;
        }
        std::string error;
        auto name = reader.quoted(error);
        if (!name)
            return "expected the picture's name in double quotes, or none";
        step.text = *name;
        step.placement.scale = 0.6;
        while (!reader.atEnd()) {
            const std::string key = reader.word();
            const std::string value = reader.word();
            char* end = nullptr;
            if (key == "at") {
                double x = std::strtod(value.c_str(), &end);
                if (*end != ',')
                    return "expected at X,Y";
                double y = std::strtod(end + 1, &end);
                if (*end)
                    return "expected at X,Y";
                step.placement.offsetX = x;
                step.placement.offsetY = y;
                continue;
            }
            double number = std::strtod(value.c_str(), &end);
            if (value.empty() || *end)
                return "expected a number after " + key;
            if (key == "size" && number > 0 && number <= 3)
                step.placement.scale = number;
            else if (key == "turn")
                step.placement.angle = number;
            else if (key == "tilt" && number >= 0 && number <= 0.6)
                step.placement.tilt = number;
            else
                return "expected at X,Y, size 0…3, turn DEGREES or tilt 0…0.6";
        }
        break;
    }
    case StepKind::Microphone: {
        const std::string kind = reader.word();
        if (kind != "hold" && kind != "release")
            return "expected hold or release";
        step.held = kind == "hold";
        break;
    }
    case StepKind::PaymentApp: {
        // payment-app install|remove | payment-app pay|cancel [10s] | payment-app shows "text"
        step.text = reader.word();
        if (step.text == "shows") {
            auto shown = reader.quoted(error);
            if (!shown)
                return error;
            step.arguments = {*shown};
            step.seconds = kDefaultWaitForSeconds;
            break;
        }
        if (step.text != "install" && step.text != "remove" && step.text != "pay" && step.text != "cancel")
            return "expected install, remove, pay, cancel or shows";
        step.seconds = kDefaultWaitForSeconds;
        if ((step.text == "pay" || step.text == "cancel") && !reader.atEnd()) {
            auto seconds = parseDuration(reader.word());
            if (!seconds)
                return "expected a duration such as 10s after pay or cancel";
            step.seconds = *seconds;
        }
        break;
    }
    case StepKind::Location: {
        auto place = reader.quoted(error);
        if (!place)
            return error;
        step.text = *place;
        break;
    }
    case StepKind::Motion: {
        const std::string kind = reader.word();
        if (kind != "still" && kind != "shaking" && kind != "shake")
            return "expected still, shaking or shake";
        step.shaking = kind == "shaking";
        step.hardShake = kind == "shake";
        break;
    }
    case StepKind::Snapshot: {
        step.text = reader.word();
        if (!isSafeName(step.text))
            return "expected a name of letters, digits, \"-\", \"_\" and \".\"";
        break;
    }
    case StepKind::Server: {
        step.text = reader.word();
        if (step.text.empty())
            return "expected what the server does, such as forget-logins";
        while (!reader.atEnd()) {
            std::string error;
            auto argument = reader.quoted(error);
            if (!argument)
                return error;
            step.arguments.push_back(std::move(*argument));
        }
        break;
    }
    case StepKind::ExpectNoRepeatedRequest: {
        step.text = reader.word();
        if (step.text.empty())
            return "expected the name of one of the marketplace's servers, such as images";
        break;
    }
    case StepKind::ExpectRequest:
    case StepKind::ExpectNoRequest: {
        step.api = reader.word();
        if (step.api.empty())
            return "expected the name of a call, such as an API's";
        const bool waits = step.kind == StepKind::ExpectRequest;
        step.seconds = waits ? kDefaultWaitForSeconds : 0;
        while (!reader.atEnd()) {
            if (waits && reader.peekWord().find('=') == std::string::npos) {
                auto seconds = parseDuration(reader.word());
                if (!seconds || !reader.atEnd())
                    return "expected FIELD=VALUE or a duration such as 10s last";
                step.seconds = *seconds;
                break;
            }
            auto condition = reader.fieldCondition(error);
            if (!condition)
                return error;
            step.fields.push_back(std::move(*condition));
        }
        break;
    }
    case StepKind::ExpectEvent: {
        step.seconds = kDefaultWaitForSeconds;
        // An event id, a page or control name, or an id and a name; then a bound.
        std::string first = reader.startsWith('"') ? reader.quoted(error).value_or("") : reader.word();
        if (first.empty())
            return error.empty() ? "expected an event id or a page or control name" : error;
        if (first.find_first_not_of("0123456789") == std::string::npos)
            step.eventId = first;
        else
            step.eventName = first;
        while (!reader.atEnd()) {
            const bool quotedName = reader.startsWith('"');
            std::string next = quotedName ? reader.quoted(error).value_or("") : reader.word();
            if (next.empty())
                return error;
            if (!quotedName && reader.atEnd()) {
                if (auto seconds = parseDuration(next)) {
                    step.seconds = *seconds;
                    break;
                }
            }
            if (!step.eventId.empty() && step.eventName.empty()) {
                step.eventName = next;
                continue;
            }
            return "unexpected " + next + " (expected an event id, a name, then a duration such as 10s)";
        }
        break;
    }
    }
    if (!reader.atEnd())
        return "unexpected " + reader.rest();
    return std::nullopt;
}

}  // namespace

const char* stepKindName(StepKind kind) {
    for (const Kind& entry : kKinds)
        if (entry.kind == kind)
            return entry.name;
    return "?";
}

ParsedLine parseJourneyLine(const std::string& line, int number) {
    const std::string source(base::trimWhitespace(line));
    if (source.empty() || source[0] == '#')
        return std::monostate{};
    Reader reader(source);
    const std::string name = reader.word();
    JourneyStep step;
    step.line = number;
    step.source = source;
    bool known = false;
    for (const Kind& entry : kKinds)
        if (name == entry.name) {
            step.kind = entry.kind;
            known = true;
        }
    if (!known)
        return "unknown step " + name;
    if (auto error = parseArguments(step, reader))
        return std::string(stepKindName(step.kind)) + ": " + *error;
    return step;
}

JourneyScript parseJourney(const std::string& text) {
    JourneyScript script;
    size_t at = 0;
    int number = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        ++number;
        ParsedLine parsed = parseJourneyLine(text.substr(at, end - at), number);
        if (auto* error = std::get_if<std::string>(&parsed)) {
            script.error = std::to_string(number) + ": " + *error;
            script.steps.clear();
            return script;
        }
        if (auto* step = std::get_if<JourneyStep>(&parsed))
            script.steps.push_back(std::move(*step));
        at = end + 1;
    }
    return script;
}

}  // namespace device
