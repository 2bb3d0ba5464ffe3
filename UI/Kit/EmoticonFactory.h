// The process-wide emoticon table of chat texts: codes to pictures, read from the property
// list "EmoticonInfo" in "emoticon.bundle" ("emoticon-iPad.bundle" on a tablet). It finds
// emoticon codes for the rich text parser, puts a 20 x 20 point placeholder (16 above the
// baseline, 4 below) in place of each, and answers the pictures to the rich text view.
//
// Contract: shareInstance is created once under a guard and starts empty. loadResources may
// run on a background queue while the main thread reads: the tables are swapped in whole
// under a lock, so a reader sees either the empty table or the filled one.
//
// Matching: only symbol codes that begin with "/:" are recognised. At each "/:" the longest
// code that starts there wins (equal lengths: the one listed first); a "/:" that starts no
// known code is skipped and matching goes on after it.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "UI/Kit/ZDRichTextParser.h"
#include "UI/Kit/ZDRichTextView.h"

namespace ui {
class Image;
}

class EmoticonFactory final : public ZDRichTextProtocol, public ZDRichTextImageProvider {
public:
    static std::shared_ptr<EmoticonFactory> shareInstance();

    // Fills the table from the package's resource; a missing resource leaves it empty.
    void loadResources();

    std::shared_ptr<ui::Image> getEmoticonImageByCode(const std::string& code) const;
    std::shared_ptr<ui::Image> getImage(const std::string& code) override;
    // Both lists follow the image names sorted; entry i of one belongs to entry i of the other.
    std::vector<std::string> getAllEmoticonCodeZh() const;
    std::vector<std::string> getAllEmoticonCodeSymbol() const;

    std::vector<ZDRichTextPattern> getMatchedPatternsInString(const std::string& string) override;
    // Appends the invisible one-character placeholder of the code and records its picture.
    void setAttribute(ZDRichTextParser& parser, ui::AttributedString& string, const std::string& code) override;

    // The placeholder's box.
    static constexpr double kAscent = 16;
    static constexpr double kDescent = 4;
    static constexpr double kWidth = 20;

    EmoticonFactory(const EmoticonFactory&) = delete;
    EmoticonFactory& operator=(const EmoticonFactory&) = delete;

private:
    EmoticonFactory() = default;

    mutable std::mutex lock_;
    std::map<std::string, std::shared_ptr<ui::Image>> imagesByCode_;
    std::vector<std::string> codesZh_;
    std::vector<std::string> codesSymbol_;
};
