#include "Logic/Engine/CategoryDocuments.h"

#include "Assist/NSURLEX.h"
#include "Logic/Engine/ZDCategoryResponse.h"
#include "Logic/Engine/ZDIntlBrandResponses.h"
#include "base/FileManager.h"
#include "base/Json.h"

namespace category_documents {

namespace {

// The reply's "data" member of a stored document; nullopt when the file cannot be had or,
// with requireObject, is not an object. A document that is not an object reads as no data.
std::optional<base::Json> storedData(const std::string& path, bool requireObject) {
    if (path.empty() || !base::fileExists(path)) return std::nullopt;
    const auto text = base::readTextFile(path);
    if (!text) return std::nullopt;
    auto document = base::parseJson(*text);
    if (requireObject && (!document || !document->is_object())) return std::nullopt;
    if (!document || !document->is_object()) return base::Json();
    auto found = document->find("data");
    return found == document->end() ? base::Json() : *found;
}

bool isPlainNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '@' || c == '-';
}

}  // namespace

bool isWebAddress(const std::optional<std::string>& text) { return text && text->rfind("http", 0) == 0; }

std::string downloadURL(const std::optional<std::string>& text) {
    if (!isWebAddress(text)) return "";
    return NSURLEX::URLWithStringAddingPercentEscapes(*text).value_or("");
}

std::optional<std::string> packageImageName(const std::optional<std::string>& text) {
    if (!text || text->empty() || text->find("..") != std::string::npos) return std::nullopt;
    for (char c : *text)
        if (!isPlainNameCharacter(c)) return std::nullopt;
    return text;
}

std::optional<CategoryData::List> readCategories(const std::string& path, bool requireObject) {
    const auto data = storedData(path, requireObject);
    if (!data) return std::nullopt;
    ZDCategoryResponse response;
    response.initWithDictionary(*data);
    return ZDLogicModel_Category::convertToOldCategoryDataWithNewCategoryLV1s(response.modules);
}

std::optional<BrandList> readIntlBrands(const std::string& path, bool requireObject) {
    const auto data = storedData(path, requireObject);
    if (!data) return std::nullopt;
    ZDIntlBrandResponse response;
    response.initWithDictionary(*data);
    return response.intlBrandArray;
}

}  // namespace category_documents
