// The stored forms of the app server's category tree and international brands, as the
// all-categories pop-up keeps them: each a file holding the reply text exactly as received
// (one JSON object whose "data" the reply class reads), either in the Library folder (the
// last non-empty reply) or in the app package (the copy shipped with the app). Also the two
// checks the category screens make on server text before using it: whether it is a web
// address (download it) and whether it may name a package picture.
//
// Contract: pure functions; any thread (the pop-up reads the category file on a background
// queue). Nothing here writes files.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Gateway/CategoryData.h"

class ZDLogicModel_IntlBrand;

namespace category_documents {

using BrandList = std::vector<std::shared_ptr<ZDLogicModel_IntlBrand>>;

// Non-empty and starting with "http" (so https addresses count too).
bool isWebAddress(const std::optional<std::string>& text);
// The address a download task is made for: the text trimmed and percent-escaped when it is
// a web address, else "" (a task that downloads nothing).
std::string downloadURL(const std::optional<std::string>& text);
// The text as a picture name of the app package when it is a plain file name (letters,
// digits and "_.@-", without ".."), so that a server's text can only ever name a file in the
// package's own folder; nullopt for anything else, which then shows no package picture.
std::optional<std::string> packageImageName(const std::optional<std::string>& text);

// The first-level categories of a stored category document; nullopt when the file is
// missing or unreadable, or (with requireObject) when it does not hold a JSON object.
std::optional<CategoryData::List> readCategories(const std::string& path, bool requireObject);
// The brands of a stored international-brands document; the same rules.
std::optional<BrandList> readIntlBrands(const std::string& path, bool requireObject);

}  // namespace category_documents
