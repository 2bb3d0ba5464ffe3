// View::describe(): the text dump of a view tree that screen tests compare.
#include <sstream>
#include <string>

#include "ui/View.h"

namespace ui {

namespace {

std::string formatNumber(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string quotedText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out + "\"";
}


}  // namespace

std::string View::describe() const {
    std::string out;
    describeInto(out, 0);
    return out;
}

void View::describeInto(std::string& out, int depth) const {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += className();
    out += ' ';
    out += ui::describe(frame());
    if (isHidden())
        out += " hidden";
    if (alpha() != 1)
        out += " alpha=" + formatNumber(alpha());
    if (auto text = dumpText())
        out += ' ' + quotedText(*text);
    out += '\n';
    for (const auto& subview : subviews_)
        subview->describeInto(out, depth + 1);
}

}  // namespace ui
