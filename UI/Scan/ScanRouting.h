// The texts the scan screen tells codes apart by: the prefixes of the marketplace's mobile
// site, its QR centre, the tiny-code hosts, the payment service and the app store (hosts from
// the package settings' "scanReader"), the payment-code and gift markers, and the app's own
// scheme.
//
// Codes are told apart by whole hosts (isUnderPrefix): a code whose host only begins with a
// known host, or hides another host behind user info, is an ordinary link.
//
// Two checks keep printed codes from steering the app:
// - isApprovedSecurityUrl: a page opened as an approved ("security") page, which gets a signed
//   request from the app, must be https on one of the app server's hosts;
// - appSchemeAction: an action carried by the app's own scheme must be one of the few kinds a
//   shopper may open from outside (an item, a shop, a search, a marketplace link) and never
//   an internal page, a security link or any other kind.
//
// Contract: pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ScanRouting {

inline constexpr char kPaymentMarker[] = "[vurero]:";
inline constexpr char kAppSchemePrefix[] = "darev://zidevezazuz/?";
inline constexpr char kNativeViewMarker[] = "#sa=zundaview";
inline constexpr char kGiftLotteryMarker[] = "#sa=share.lottery";
inline constexpr char kGiftCouponMarker[] = "#sa=share.coupon";
inline constexpr char kGiftHongbaoMarker[] = "#sa=hongbao";

std::string qrCenterPrefix();    // "http://" mobile-site host "/qr/"
std::string mobileSitePrefix();  // "http://" mobile-site host
std::vector<std::string> tinyCodePrefixes();
std::vector<std::string> paymentPrefixes();  // in the order they are tried
std::string appStorePrefix();
// The short link to the client's download page that a brand-scan share carries outside the
// campaign, and the scanner app's page in the app store.
std::string clientDownloadLink();
std::string scannerAppStoreUrl();

// Whether `text` is an address under `prefix` ("scheme://host" with an optional path): the
// prefix's scheme, exactly its host (any case; no user info, no port the prefix lacks, no
// longer host) and a path that begins with the prefix's path. With `ignoringCase` the scheme
// and the path may differ in case too.
bool isUnderPrefix(const std::string& text, const std::string& prefix, bool ignoringCase = false);
bool startsWith(const std::string& text, const std::string& prefix);
bool startsWithIgnoringCase(const std::string& text, const std::string& prefix);
bool endsWith(const std::string& text, const std::string& suffix);
// The two share markers; with `withHongbao` also "#sa=hongbao".
bool endsWithGiftMarker(const std::string& text, bool withHongbao);

bool isApprovedSecurityUrl(const std::string& url);
// The action to route, when the text after the app scheme is one a code may carry.
std::optional<std::string> appSchemeAction(const std::string& action);

}  // namespace ScanRouting
