// The virtual phone's on-screen keyboard as a person sees and taps it: drawn over the app where
// the platform's keyboard stands (ui::Keyboard::frame()) while it is shown, in a Chinese (pinyin
// look: Chinese punctuation) or a Latin layout, each with a letters and a numbers page, the
// phone's keys that do something named in Chinese on both (空格, 换行, 完成, ...); its keys type
// into the editing field through ui::Keyboard. The editing field's
// settings shape it: its return key type names the return key (发送, 搜索, ...), a field
// for a password or Latin text (ASCII-capable, URL, e-mail) gets the Latin layout only, and a
// number field (number, phone or decimal pad) the number pad of digits alone. The Chinese layout's
// letters type as they are: the phone has no pinyin composition (a person composes Chinese
// with the device page's own input, which types through ui::Keyboard too).
//
// Contract: main thread. Points are screen points. The layout, page and shift are the phone's
// (they stay as the person left them, as on a phone); reset() puts them back (Chinese letters).
// Nothing is drawn and no key is found while the keyboard is hidden.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/Geometry.h"

namespace ui {
class GraphicsContext;
}

namespace device {

class KeyboardPanel final {
public:
    enum class Layout { Chinese, Latin };
    enum class Action { Text, Shift, Delete, Return, Space, SwitchLayout, SwitchPage };
    struct Key {
        ui::Rect frame;      // the key's face on screen
        std::string label;   // what its face shows
        Action action = Action::Text;
        std::string text;    // what a text key types (a letter key its lower case)
    };

    static Layout layout();
    static void setLayout(Layout layout);
    static bool showsNumbers();
    static bool shifted();
    static void reset();

    // The keys of the keyboard now, in rows from the top; empty while it is hidden.
    static std::vector<Key> keys();
    // Whether the point lies on the keyboard (a key or the gaps between them).
    static bool covers(ui::Point point);
    // The key whose face, or the gap around it that belongs to it, is at the point.
    static std::optional<Key> keyAt(ui::Point point);
    // A tap on the key: types, deletes, returns, or changes the layout, page or shift. False
    // when it would type and no field has the keyboard.
    static bool press(const Key& key);

    // Draws the keyboard into a context of the whole screen (points), when shown.
    static void draw(ui::GraphicsContext& context);
};

}  // namespace device
