// What the detail pages let into a web view.
//
// A seller's description is outside HTML: it is cut down to an allow-list of tags and
// attributes (no scripts, frames, objects, forms, event handlers or script addresses; pictures
// and links only as absolute http or https addresses or relative ones), and shown in a
// document whose content policy forbids scripts and loads nothing but pictures and inline
// styles. Attribute values are judged as a browser reads them: character references decoded
// as its tokenizer decodes them (digits as far as they go, ";" optional), tabs and line breaks
// dropped and blanks trimmed from addresses; the value written out is the one judged.
// The work is linear in the description's length.
//
// A page address the server hands the detail page is loaded only over https from the
// marketplace's hosts (the package's "webPage" "webDomain" and its subdomains), or, when the
// app runs against its own servers ("sandboxEndpoints"), from those servers' origins.
//
// Contract: pure functions; any thread.
#pragma once

#include <string>

namespace DetailWebContent {

// The description with only the allowed tags and attributes; the text is kept.
std::string sanitizedDescriptionHtml(const std::string& html);
// The content policy of the description's document, as a meta element for a page's head: no
// scripts, nothing loaded but pictures, inline styles only.
std::string contentPolicyMeta();
// The page shown for a description: the viewport wrapper around the sanitised description,
// under a restrictive content policy.
std::string descriptionDocument(const std::string& description);
// Whether a page address from the server may be loaded in the app's web view.
bool isAllowedPageAddress(const std::string& url);

}  // namespace DetailWebContent
