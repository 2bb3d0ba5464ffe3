#include "device/KeyboardPanel.h"

#include "ui/AttributedString.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Keyboard.h"
#include "ui/TextField.h"
#include "ui/TextLayout.h"

#include <algorithm>
#include <cctype>

namespace device {

namespace {

struct PanelState {
    KeyboardPanel::Layout layout = KeyboardPanel::Layout::Chinese;
    bool numbers = false;
    bool shift = false;
};

PanelState& state() {
    static PanelState s;
    return s;
}

using Action = KeyboardPanel::Action;
using Key = KeyboardPanel::Key;

// A row's keys before layout: label, action, text and width in letter-key units.
struct Cap {
    std::string label;
    Action action = Action::Text;
    std::string text;
    double units = 1;
};

Cap letter(char c) { return {std::string(1, c), Action::Text, std::string(1, c), 1}; }
Cap symbol(const std::string& s, double units = 1) { return {s, Action::Text, s, units}; }

std::vector<Cap> letters(const std::string& row) {
    std::vector<Cap> caps;
    for (char c : row) caps.push_back(letter(c));
    return caps;
}

// The editing input's keyboard settings (defaults when it keeps none).
ui::TextInputTraits traits() {
    auto input = ui::Keyboard::activeInput();
    const auto* kept = dynamic_cast<const ui::TextInputTraits*>(input.get());
    return kept ? *kept : ui::TextInputTraits{};
}

// Fields for passwords, addresses and other Latin text get the Latin layout only.
bool latinOnly(const ui::TextInputTraits& t) {
    using ui::KeyboardType;
    auto field = std::dynamic_pointer_cast<ui::TextField>(ui::Keyboard::activeInput());
    return (field && field->isSecureTextEntry()) || t.keyboardType == KeyboardType::ASCIICapable ||
           t.keyboardType == KeyboardType::URL || t.keyboardType == KeyboardType::EmailAddress;
}

// The return key's label for what the app says it does. The phone speaks Chinese: its keys
// that do something rather than type are named in Chinese on both layouts.
std::string returnLabel(ui::ReturnKeyType type) {
    using ui::ReturnKeyType;
    switch (type) {
    case ReturnKeyType::Go: return "前往";
    case ReturnKeyType::Google:
    case ReturnKeyType::Yahoo:
    case ReturnKeyType::Search: return "搜索";
    case ReturnKeyType::Join: return "加入";
    case ReturnKeyType::Next: return "下一项";
    case ReturnKeyType::Route: return "路线";
    case ReturnKeyType::Send: return "发送";
    case ReturnKeyType::Done: return "完成";
    case ReturnKeyType::EmergencyCall: return "紧急呼叫";
    case ReturnKeyType::Default: break;
    }
    return "换行";
}

// Fields for numbers (a phone number, a post code, an amount) get the phone's number pad:
// digits in a 3 by 4 grid, with "+" for phone numbers or "." for amounts beside the 0.
bool numberPad(const ui::TextInputTraits& t) {
    using ui::KeyboardType;
    return t.keyboardType == KeyboardType::NumberPad || t.keyboardType == KeyboardType::PhonePad ||
           t.keyboardType == KeyboardType::DecimalPad;
}

// An empty stretch of a row: it takes room and is no key.
Cap gap(double units) { return {"", Action::Text, "", units}; }

std::vector<std::vector<Cap>> padRows(ui::KeyboardType type) {
    constexpr double kThird = 10.0 / 3;
    std::vector<std::vector<Cap>> out;
    for (const char* row : {"123", "456", "789"}) {
        std::vector<Cap> caps;
        for (const char* c = row; *c; ++c) caps.push_back(symbol(std::string(1, *c), kThird));
        out.push_back(caps);
    }
    Cap extra = type == ui::KeyboardType::PhonePad    ? symbol("+", kThird)
                : type == ui::KeyboardType::DecimalPad ? symbol(".", kThird)
                                                       : gap(kThird);
    out.push_back({extra, symbol("0", kThird), Cap{"⌫", Action::Delete, "", kThird}});
    return out;
}

std::vector<std::vector<Cap>> rows() {
    const auto& s = state();
    const ui::TextInputTraits input = traits();
    if (numberPad(input)) return padRows(input.keyboardType);
    const bool chinese = s.layout == KeyboardPanel::Layout::Chinese && !latinOnly(input);
    std::vector<std::vector<Cap>> out;
    if (!s.numbers) {
        out.push_back(letters("qwertyuiop"));
        out.push_back(letters("asdfghjkl"));
        auto third = letters("zxcvbnm");
        third.insert(third.begin(), Cap{"⇧", Action::Shift, "", 1.4});
        third.push_back(Cap{"⌫", Action::Delete, "", 1.4});
        out.push_back(third);
    } else {
        out.push_back(letters("1234567890"));
        std::vector<Cap> second;
        for (const char* s2 : chinese ? std::vector<const char*>{"-", "/", "：", "；", "（", "）", "¥", "@", "“", "”"}
                                      : std::vector<const char*>{"-", "/", ":", ";", "(", ")", "$", "&", "@", "\""})
            second.push_back(symbol(s2));
        out.push_back(second);
        std::vector<Cap> third;
        for (const char* s3 : chinese ? std::vector<const char*>{"。", "，", "、", "？", "！", "…"}
                                      : std::vector<const char*>{".", ",", "?", "!", "'", "#"})
            third.push_back(symbol(s3, 1.2));
        third.push_back(Cap{"⌫", Action::Delete, "", 1.4});
        out.push_back(third);
    }
    std::vector<Cap> bottom{{s.numbers ? (chinese ? "拼音" : "ABC") : "123", Action::SwitchPage, "", 1.3}};
    if (!latinOnly(input)) bottom.push_back({chinese ? "英" : "中", Action::SwitchLayout, "", 1.3});
    if (chinese) bottom.push_back(symbol("，"));
    bottom.push_back(Cap{"空格", Action::Space, " ", latinOnly(input) ? 5.7 : chinese ? 3.4 : 4.4});
    if (chinese) bottom.push_back(symbol("。"));
    bottom.push_back(Cap{returnLabel(input.returnKeyType), Action::Return, "", 2.0});
    out.push_back(bottom);
    return out;
}

constexpr double kTopInset = 6, kKeyGapX = 6, kKeyGapY = 12, kCorner = 5;

// The keys laid out in the keyboard's frame: every row as wide as the ten-key row, short rows
// centred; each key's face inset by half a gap on every side.
std::vector<Key> layoutKeys(const ui::Rect& board) {
    std::vector<Key> keys;
    const auto all = rows();
    const double unit = board.width() / 10;
    const double pitch = (board.height() - kTopInset) / double(all.size());
    for (size_t r = 0; r < all.size(); ++r) {
        double units = 0;
        for (const auto& cap : all[r]) units += cap.units;
        // Rows of more units than ten shrink to fit.
        const double width = std::min(unit, board.width() / units);
        double x = board.x() + (board.width() - units * width) / 2;
        const double y = board.y() + kTopInset + pitch * double(r);
        for (const auto& cap : all[r]) {
            const double w = cap.units * width;
            if (cap.action == Action::Text && cap.label.empty()) {
                x += w;
                continue;
            }
            Key key;
            key.frame = ui::Rect(x + kKeyGapX / 2, y + kKeyGapY / 2, w - kKeyGapX, pitch - kKeyGapY);
            key.label = cap.label;
            key.action = cap.action;
            key.text = cap.text;
            if (cap.action == Action::Text && state().shift && cap.text.size() == 1 && std::islower(uint8_t(cap.text[0])))
                key.label = std::string(1, char(std::toupper(uint8_t(cap.text[0]))));
            keys.push_back(std::move(key));
            x += w;
        }
    }
    return keys;
}

void drawLabel(ui::GraphicsContext& context, const Key& key, bool function) {
    const bool single = key.label.size() <= 3 && key.action == Action::Text;
    const ui::Font font = ui::Font::systemFont(single ? 21 : 15);
    ui::AttributedString text(key.label, {.font = font, .foregroundColor = ui::Color::white(function ? 0.1 : 0)});
    ui::TextLayout layout(text);
    const ui::Size size = layout.size();
    layout.draw(context, {key.frame.midX() - size.width / 2, key.frame.midY() - size.height / 2});
}

}  // namespace

KeyboardPanel::Layout KeyboardPanel::layout() { return state().layout; }
void KeyboardPanel::setLayout(Layout layout) {
    state().layout = layout;
    state().numbers = false;
}
bool KeyboardPanel::showsNumbers() { return state().numbers; }
bool KeyboardPanel::shifted() { return state().shift; }
void KeyboardPanel::reset() { state() = PanelState{}; }

std::vector<KeyboardPanel::Key> KeyboardPanel::keys() {
    if (!ui::Keyboard::isVisible()) return {};
    return layoutKeys(ui::Keyboard::frame());
}

bool KeyboardPanel::covers(ui::Point point) {
    return ui::Keyboard::isVisible() && ui::Keyboard::frame().contains(point);
}

std::optional<KeyboardPanel::Key> KeyboardPanel::keyAt(ui::Point point) {
    if (!covers(point)) return std::nullopt;
    // The gaps belong to the nearest key, as a finger that lands between two keys types one.
    std::optional<Key> nearest;
    double best = 0;
    for (auto& key : keys()) {
        const double dx = std::max({key.frame.x() - point.x, 0.0, point.x - key.frame.maxX()});
        const double dy = std::max({key.frame.y() - point.y, 0.0, point.y - key.frame.maxY()});
        const double distance = dx * dx + dy * dy;
        if (!nearest || distance < best) {
            nearest = key;
            best = distance;
        }
    }
    return nearest;
}

bool KeyboardPanel::press(const Key& key) {
    auto& s = state();
    switch (key.action) {
    case Action::Text: {
        std::string text = key.text;
        if (s.shift && text.size() == 1) text[0] = char(std::toupper(uint8_t(text[0])));
        s.shift = false;
        return ui::Keyboard::typeText(text);
    }
    case Action::Space: return ui::Keyboard::typeText(" ");
    case Action::Delete: return ui::Keyboard::deleteBackward();
    case Action::Return: return ui::Keyboard::pressReturn();
    case Action::Shift: s.shift = !s.shift; return true;
    case Action::SwitchPage: s.numbers = !s.numbers; s.shift = false; return true;
    case Action::SwitchLayout:
        setLayout(s.layout == Layout::Chinese ? Layout::Latin : Layout::Chinese);
        s.shift = false;
        return true;
    }
    return false;
}

void KeyboardPanel::draw(ui::GraphicsContext& context) {
    if (!ui::Keyboard::isVisible()) return;
    const ui::Rect board = ui::Keyboard::frame();
    context.save();
    context.setFillColor(ui::Color::rgba(0.82, 0.83, 0.85));
    context.fillRect(board);
    context.setFillColor(ui::Color::white(0.70));
    context.fillRect(ui::Rect(board.x(), board.y(), board.width(), 0.5));  // the edge above it
    for (const auto& key : layoutKeys(board)) {
        const bool function = key.action != Action::Text && key.action != Action::Space;
        // A key's face with the darker edge under it that keys have.
        context.setFillColor(ui::Color::white(0.53));
        context.beginPath();
        context.addRoundedRect(key.frame.offsetBy(0, 1), kCorner);
        context.fillPath();
        const bool lit = key.action == Action::Shift && state().shift;
        context.setFillColor(function && !lit ? ui::Color::rgba(0.67, 0.70, 0.74) : ui::Color::white(1));
        context.beginPath();
        context.addRoundedRect(key.frame, kCorner);
        context.fillPath();
        drawLabel(context, key, function);
    }
    context.restore();
}

}  // namespace device
