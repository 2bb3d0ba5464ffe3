// Field checks and escapes that keep an analytics record parseable: a record's fields are
// joined by "||" and records are lines, so neither may appear inside a field.
// Stateless; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "SDK/Analytics/UTEventProperties.h"
#include "base/Json.h"

class UTTraceUtils final {
public:
    UTTraceUtils() = delete;

    // True for a missing value, else when the text holds neither a line feed nor "||".
    static bool isFieldFormatOK(const std::optional<std::string>& text);
    // isFieldFormatOK, and none of "dep", "idx" and "_cp" (the SDK's own property keys).
    static bool isArgsFieldFormatOK(const std::optional<std::string>& text);
    // "" for a missing value; otherwise line feeds become "$Newline$" and "||" "$DoubleVLines$".
    static std::string correctField(const std::optional<std::string>& text);
    // Appends `text` to `out` corrected as correctField does.
    static void appendCorrected(std::string& out, std::string_view text);
    // The page and arguments pass isFieldFormatOK and the map's "k=v" text isArgsFieldFormatOK.
    static bool isTraceOK(const std::optional<std::string>& page,
                          const std::optional<std::string>& arg1,
                          const std::optional<std::string>& arg2,
                          const std::optional<std::string>& arg3, const base::Json& args);
    // The same with the properties' description.
    static bool isTraceOKDescribed(const std::optional<std::string>& page,
                          const std::optional<std::string>& arg1,
                          const std::optional<std::string>& arg2,
                          const std::optional<std::string>& arg3,
                          const UTEventProperties& properties);
    // Every occurrence of `needle` (ASCII, any letter case) replaced by `replacement`.
    static std::string replaceIgnoringCase(const std::string& text, const std::string& needle,
                                           const std::string& replacement);
};

// The readable form of an event for the SDK's debug log ("(PAGE){Page:..,From:..").
class UTLogTranslater final {
public:
    UTLogTranslater() = delete;

    // Empty for event 6003 (nothing is logged for it).
    static std::string translate(const std::string& page, int eventId, const std::string& arg1,
                                 const std::string& arg2, const std::string& arg3,
                                 const base::Json& args);
    // The same with the properties' "k=v,k=v" description.
    static std::string translateDescribed(const std::string& page, int eventId,
                                          const std::string& arg1, const std::string& arg2,
                                          const std::string& arg3, std::string_view properties);
};
