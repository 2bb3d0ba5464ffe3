// The gateway client library's switchable debug log. Off at launch; the app shell switches it
// from its debug configuration flag at start-up.
//
// Contract: any thread. When the switch is off nothing is formatted. When on, each message is
// written as one platform log line "\n\n***newVADOD_3.0.1.0***: <message>\n\n". Callers start
// their format with "%s %d: " and pass the operation's name and line first. Messages never
// carry a session id, token, password, sign, cookie or reply body: callers log names, sizes
// and codes, and URLs only through vadodRedactedURL().
#pragma once

#include <string>

inline constexpr char kVADODLibraryVersion[] = "3.0.1.0";

// Sets the switch; returns the flag.
bool openSDKSwitchLog(bool flag);
bool openSDKLogIsOn();
// printf-style formatting.
void openSDKNSLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The URL with the values of the query parameters that carry secrets ("sid", "sign", "ecode",
// "data", "session", "token" and the like, compared without regard to case) replaced by "***".
std::string vadodRedactedURL(const std::string& url);
