// The messenger's entry for screens that open a chat: runs a handler once the shopper can
// chat, that is once the marketplace login is there (the login box first when it is not; the
// messenger logs in behind every marketplace login, see ZividorLogic).
//
// Contract: main thread only. One call waits at a time: a call made while a login it raised
// is still open is ignored. A login given up drops the handler.
#pragma once

#include <functional>

class ZividorUtil {
public:
    static void ensureZividorLoginedWithHandler(std::function<void()> handler);
    // Whether a login raised here is still open.
    static bool isPending();
};
