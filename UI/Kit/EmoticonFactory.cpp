#include "UI/Kit/EmoticonFactory.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "UI/TestingReset.h"
#include "base/Bundle.h"
#include "base/Device.h"
#include "base/Plist.h"
#include "base/SharedInstance.h"
#include "base/Utf16.h"
#include "ui/Image.h"

namespace {
constexpr const char* kMarker = "/:";
}

namespace {
base::SharedInstance<EmoticonFactory>& sharedEmoticonFactory() {
    static auto* slot = new base::SharedInstance<EmoticonFactory>();
    return *slot;
}
}  // namespace

std::shared_ptr<EmoticonFactory> EmoticonFactory::shareInstance() {
    return sharedEmoticonFactory().get([] { return std::shared_ptr<EmoticonFactory>(new EmoticonFactory); });
}

void resetEmoticonFactoryForTesting() { sharedEmoticonFactory().resetForTesting(); }

void EmoticonFactory::loadResources() {
    const std::string folder = base::Device::userInterfaceIdiom() == base::UserInterfaceIdiom::Tablet
                                   ? "emoticon-iPad.bundle"
                                   : "emoticon.bundle";
    std::map<std::string, std::shared_ptr<ui::Image>> images;
    std::vector<std::string> zh;
    std::vector<std::string> symbols;
    const std::string path = base::Bundle::pathForResource(folder + "/EmoticonInfo", "plist");
    std::optional<base::Json> info = path.empty() ? std::nullopt : base::Plist::readFile(path);
    if (info && info->is_object()) {
        std::vector<std::string> names;
        for (auto it = info->begin(); it != info->end(); ++it) names.push_back(it.key());
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const base::Json& codes = (*info)[name];
            if (!codes.is_array() || codes.size() < 2 || !codes[0].is_string() || !codes[1].is_string())
                continue;
            zh.push_back(codes[0].get<std::string>());
            symbols.push_back(codes[1].get<std::string>());
            // The picture at its plain name, else its double-scale one ("@2x").
            std::string picture = base::Bundle::pathForResource(folder + "/" + name, "png");
            if (picture.empty()) picture = base::Bundle::pathForResource(folder + "/" + name + "@2x", "png");
            // A missing picture keeps the codes; its placeholder is then left empty.
            if (auto image = picture.empty() ? nullptr : ui::Image::withContentsOfFile(picture))
                images[symbols.back()] = std::move(image);
        }
    }
    std::lock_guard guard(lock_);
    imagesByCode_ = std::move(images);
    codesZh_ = std::move(zh);
    codesSymbol_ = std::move(symbols);
}

std::shared_ptr<ui::Image> EmoticonFactory::getEmoticonImageByCode(const std::string& code) const {
    std::lock_guard guard(lock_);
    auto it = imagesByCode_.find(code);
    return it == imagesByCode_.end() ? nullptr : it->second;
}

std::shared_ptr<ui::Image> EmoticonFactory::getImage(const std::string& code) {
    return getEmoticonImageByCode(code);
}

std::vector<std::string> EmoticonFactory::getAllEmoticonCodeZh() const {
    std::lock_guard guard(lock_);
    return codesZh_;
}

std::vector<std::string> EmoticonFactory::getAllEmoticonCodeSymbol() const {
    std::lock_guard guard(lock_);
    return codesSymbol_;
}

std::vector<ZDRichTextPattern> EmoticonFactory::getMatchedPatternsInString(const std::string& string) {
    const std::vector<std::string> codes = getAllEmoticonCodeSymbol();
    std::vector<ZDRichTextPattern> patterns;
    const std::string_view text(string);
    // A byte offset and its UTF-16 offset, moved forward with the search so that the whole
    // text is counted once.
    std::size_t countedByte = 0, countedUnits = 0;
    std::size_t start = 0;
    while (start < string.size()) {
        const std::size_t marker = string.find(kMarker, start);
        if (marker == std::string::npos) break;
        const std::string* best = nullptr;
        for (const std::string& code : codes) {
            if (code.rfind(kMarker, 0) != 0) continue;
            if (string.compare(marker, code.size(), code) != 0) continue;
            if (!best || base::utf16Length(code) > base::utf16Length(*best)) best = &code;
        }
        if (!best) {
            // An unknown code: skip its marker and keep looking.
            start = marker + 2;
            continue;
        }
        // The marker is ASCII, so it starts a character and the code's units are its own.
        countedUnits += base::utf16Length(text.substr(countedByte, marker - countedByte));
        countedByte = marker;
        const std::size_t units = base::utf16Length(*best);
        patterns.push_back({*best, {static_cast<uint32_t>(countedUnits), static_cast<uint32_t>(units)}});
        start = marker + best->size();
    }
    return patterns;
}

void EmoticonFactory::setAttribute(ZDRichTextParser& parser, ui::AttributedString& string,
                                   const std::string& code) {
    parser.images.push_back({code, static_cast<int>(string.length())});
    ui::TextAttributes attributes;
    attributes.placeholder = ui::Placeholder{kWidth, kAscent, kDescent};
    attributes.foregroundColor = ui::Color::clear();
    string.append(".", attributes);
}
