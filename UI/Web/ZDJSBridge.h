// The app bridge of the in-app web page: a page calls the app by loading a URL whose query is
// "<api>:<arguments>:<success>:<fail>", the arguments a percent-escaped JSON array and the
// last two the names of page functions the app answers by running "<name>(<json>);".
//
// ZDJSBridge is one call; ZDJSBridgeService reads calls from URLs and writes reply scripts.
// Reply scripts are made only for function names of the form [A-Za-z_$][A-Za-z0-9_$.]*, so
// nothing of a URL but a plain function name reaches the page's script; the argument is JSON
// made by the serialiser (or one of the page's fixed reply texts).
//
// Contract: plain values and pure functions; any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/Json.h"
#include "ui/WebPage.h"

class ZDJSBridge {
public:
    int32_t publicCMD = 0;                   // the command number; 0 for anything unknown
    base::Json params = base::Json::array();  // the call's arguments
    std::string success;                     // the page function of a success reply
    std::string fail;                        // the page function of a failure reply
    // The document that made the call; its replies go to that document only (not to another
    // one loaded later, even from the same address).
    std::weak_ptr<const ui::WebPage> document;

    // Argument `index`; nullopt when the array has no such element or it is null.
    std::optional<base::Json> argument(size_t index) const;
    // A text argument as it stands, a number or boolean as its JSON text.
    std::optional<std::string> textArgument(size_t index) const;
    // The integer value of an argument (a number, or the leading integer of a text; 0 for
    // other texts); nullopt when absent or a number out of the 64-bit range.
    std::optional<int64_t> integerArgument(size_t index) const;
    // Whether the argument is present and true (true, a non-zero number, "true" or "1").
    bool isTrue(size_t index) const;
    // A dictionary argument: an object, or a text holding one; nullopt otherwise.
    std::optional<base::Json> dictionaryArgument(size_t index) const;
};

class ZDJSBridgeService final {
public:
    ZDJSBridgeService() = delete;

    // Always a record; filled only for a query of exactly four ":"-separated parts.
    static std::shared_ptr<ZDJSBridge> parseRequest(const std::string& url);
    static int32_t apiName2CMD(const std::string& apiName);

    // Whether a page function name may be called.
    static bool isCallableName(const std::string& name);
    // "<function>(<argument>);", or "<function>();" without an argument; nullopt for a name
    // that may not be called (an empty one included).
    static std::optional<std::string> replyScript(const std::string& function,
                                                  const std::optional<std::string>& argument);
    // The JSON text of a value as a reply carries it (the line and paragraph separators
    // escaped, so the text is a script expression too).
    static std::string jsonText(const base::Json& value);
};
