// The content documents the content road builds from the shared sample catalogue when they
// are asked for: the home page ("frontpage.json": portal, boutique, night buy, popular
// brand, special offers with their end times, the collection list with the supermarket
// entry and the campaigns' banners, and the refund switch; each module shows different goods side by side, and every
// action is one the app routes, to a page of what the catalogue has), the schedule list ("schedule.json"), the activity list
// ("activity.json"), the hot item ("hotitem.json"), the follow recommendations
// ("follow_recommend.json") and the search tab's hot keywords ("keywords.json"). Picture and page links are absolute,
// on the origin the request came to; offer end times count from base::Clock, in the
// process's zone.
// Pure functions of the catalogue and the clock; any thread.
#pragma once

#include <optional>
#include <string>

#include "base/Json.h"

namespace sandbox {

// The document of that file name, or nullopt when it is not one of the built documents.
std::optional<base::Json> builtContentDocument(const std::string& name, const std::string& origin);

}  // namespace sandbox
