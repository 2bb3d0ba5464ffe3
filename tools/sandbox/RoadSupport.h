// Helpers shared by the roads. Safe from any thread: they read the server's state, never
// change it, and touch only the files they are given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/Json.h"

namespace httplib {
class Server;
class ContentReader;
struct Request;
}

namespace sandbox {

// Waits `seconds`, or less when the server stops meanwhile (a delayed reply never holds up
// a stop).
void delay(const httplib::Server& server, double seconds);

// Reads a POST's body as raw bytes, multipart ones too. httplib would parse a multipart body
// itself whenever the request says it is one, so the type is hidden while the body is read
// (the request object is the server's own, not a constant one, and no one else reads it
// meanwhile). nullopt when the body could not be read whole (the client went away, was too
// slow or sent too much): the handler then answers a bare 400, which the server replaces by
// its refusal when it made one (SandboxServer.h).
std::optional<std::string> readRawBody(const httplib::Request& request,
                                       const httplib::ContentReader& reader);

// The texts of a refusal the server makes by itself (SandboxServer.h), by HTTP status.
struct Refusal {
    const char* code;     // "REQUEST_TOO_LARGE", ...
    const char* reason;   // "request body too large", ...
    const char* message;  // the same in Chinese, for roads whose messages are
};
Refusal refusalOf(int status);

// `text` with the characters that mean markup in HTML (<, >, & and ") written as entities,
// for a page or an attribute value.
std::string escapeHtml(const std::string& text);

// `seconds` since 1970 as "yyyy-MM-dd HH:mm:ss" in the marketplace's own time (UTC+8), as
// its services write times.
std::string marketTime(double seconds);

// `bytes` random bytes as lower-case hex.
std::string randomHex(size_t bytes);

// `text` as a whole decimal number of at most `digits` digits (no sign, no spaces); nullopt for
// anything else.
std::optional<int64_t> decimal(const std::string& text, size_t digits = 18);

// An id given as a JSON integer or as decimal text; 0 for anything else.
int64_t idValue(const base::Json& value);

// A request field that is a positive decimal number of at most six digits (a page, a page
// size, an id of the catalogue's); nullopt for anything else.
std::optional<int64_t> positiveField(const base::Json& data, const char* key);

// The JSON document in the file at `path`; nullopt when the file is missing or holds no JSON.
std::optional<base::Json> readJsonFile(const std::string& path);
// Writes `document` to `path` in one step (never half a file), making its folder first.
// `indent` as base::dumpJson's; an indented file ends with a newline. False when either fails.
bool writeJsonFile(const std::string& path, const base::Json& document, int indent = -1);
// The file in `folder` holding one shopper's records: named by a digest of the nick, so that
// any nick makes one plain file name.
std::string shopperFile(const std::string& folder, const std::string& nick);
// The array under `key` of the JSON object kept at `path`. A missing file is written first
// with `seed()` (made only then, so that passwords and secrets it draws are drawn once).
// nullopt when the file cannot be written or read, or holds no object with such an array.
std::optional<base::Json> seededList(const std::string& path, const char* key,
                                     const std::function<base::Json()>& seed);

// Where page `page` (counted from 1) of `size` entries lies in a list of `total`: the entries
// [first, end), both within the list (empty past its end).
struct PageSpan {
    size_t first;
    size_t end;
};
PageSpan pageSpan(size_t total, int64_t page, int64_t size);

// A catalogue action as a road hands it out: a link to a page of the marketplace's own site
// ("link:url=/m/...") made absolute on `origin`; any other action as it is.
std::string actionOnOrigin(const std::string& action, const std::string& origin);

// The actions that open the app's own page of a theme ("fmThemeDetail" with its "themeId")
// and of a channel ("fmChannel" with its "channelId"), as the servers hand them to the app.
std::string themePageAction(int64_t themeId);
std::string channelPageAction(int64_t channelId);

// Reads <folder>/apps.json ({"apps": [{"appKey", "appSecret"}, ...]}) and hands each app to
// `registerApp`. A missing file is written first with one app, `defaultAppKey` with a secret
// made at random then, so that no secret lives in the source. False when the folder or file
// cannot be written or read, or the file is malformed.
bool loadApps(const std::string& folder, const std::string& defaultAppKey,
              const std::function<void(const std::string& appKey,
                                       const std::string& appSecret)>& registerApp);

}  // namespace sandbox
