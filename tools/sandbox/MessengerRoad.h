// The messenger road: the messenger's login-server allocation (allot) on the sandbox's HTTP
// server, and the messenger server itself on a loopback TCP port of its own.
//
// - GET /imlogingw/tcp60login?loginId=&ostype=&osver=&ver= answers "127.0.0.1:<port>", the
//   messenger server's address, and closes the connection. The app writes that request on a
//   raw socket with bare line feeds, which the HTTP server refuses, so the allot service also
//   listens on a loopback port of its own (allotPort()) that reads such requests.
// - The messenger server speaks the binary protocol (MessengerWire.h): version check (which hands
//   out a first session key), login with a password or an earlier token (a login id "derodizu" +
//   account logs that account in, is answered with the user id "rorivoru" + account and is told
//   senders in that form; receivers in either form are the account; such a login fetches what waits
//   as offline-message pages: "get" with "lastMsgTime" in milliseconds and "count" (at most 50)
//   answers {"retcode", "lastTime", "leftCount", "rsp_data": entries with Base64 "loginId", "data"
//   and "nickname"}, "ackGet" ends the wait of those up to its time), keep-alive, logoff, token
//   requests, offline messages, and one-to-one messages between accounts. Accounts are the
//   gateway's shoppers (<data>/gateway/users.json, their passwords) and the catalogue's sellers
//   (shop nicks; passwords in <data>/messenger/sellers.json, made at random when missing). A login
//   hands out a token that logs the account in again in place of its password; the latest
//   kLoginTokensPerAccount of each account outlive the server (KeptTokens.h,
//   <data>/messenger/login-tokens.json), so an app that kept its token logs in again after the
//   servers started afresh over their data, on new ports. A second
//   login of an account from another device forces the first off. Messages to an account wait on
//   the server until it confirms them (a receipt, or an offline-message acknowledgement) and are
//   pushed to it (other than an app login) at every login until then. A seller greets a shopper's
//   first message of the day before answering it, and answers questions about price or stock
//   ("多少钱", "价格", "几块", "有货吗", "还有吗", "库存", ...; "价" alone, as in "评价", asks
//   nothing; a link to one of its item pages asks the price) with the price and the stock the
//   item's page shows that shopper (the city of the shopper's default address, logged in),
//   about the item the conversation last named by its link or its
//   id; when none was named it asks which item is meant. What a seller remembers of a
//   conversation (the day it last greeted the shopper, the item last named) is kept with it
//   (SellerMemory.h, <data>/messenger/seller-memory.json), so the servers started afresh
//   neither greet again that day nor forget the item; the ids the server hands out are unique
//   for the life of the data folder (KeptCounter.h, <data>/messenger/message-ids.json). A seller
//   answers a voice message (an item of
//   type 2 naming its file on the messenger's file service) with a two-second voice message of
//   its own, an AMR-NB file kept beside the shopper's. Notes sellers left before the start (<data>/messenger/seller-notes.json, a list of
//   {"seller", "to", "text"}) wait for their shoppers as messages, once: the file goes when read.
//   Contacts (MessengerRoadContacts.cpp) are kept per account in memory: the contact
//   list with its time flag (a list asked for with the current flag comes back empty), two
//   contact groups, messenger-contact flags, adding (a seller's contacts are open; a shopper's
//   need a verification message the shopper answers; tests may ask a question or refuse
//   everyone), answering, renaming, deleting and searching for people one may know or who are
//   near. Contact events reach the other account as operation tips, or wait as its offline
//   entries of type 1. Every account has a mobile number; lists carry its salted hash. Rooms:
//   create, invite, leave, send and fetch (members and messages newer than the time flags the
//   client hands back), with the room pushes to the other members online and an offline entry
//   of type 2 naming the room for each member away. Groups: one sample group
//   ("1001", its id a number or its text) that an account joins by using it: list, info,
//   members, messages (a text, a file message naming a picture on the group file proxy, or
//   chat segments, pushed to the other members online as "tribeMsg" items naming the sender
//   in each member's form; anything else is
//   refused with code 4) and acknowledgements. What it relays between accounts (chat messages
//   and group messages) is kept for the cloud-history service (MessengerCloudHistory.h), whose
//   service login tokens it hands out (token type 20).
// - It is strict where a real server is: a frame whose checksum (the sum of its body bytes as
//   sent, before enciphering) does not hold is refused and its connection closed (noted
//   "badChecksum"); a request whose fields do not have the count and types of its command
//   (MessengerRequests.h) is answered with kBadRequest and nothing in it is done (noted
//   "badRequest"); a command it does not serve with kUnsupported; a request whose handling
//   fails (throws) with kServerError, noted "requestFailed", the connection going on. Once the
//   version check has handed out a key, a frame sent in plain is refused with kBadRequest and
//   nothing in it done (noted "notEnciphered"), as is an enciphered frame before any key (noted
//   "noKey"); a login
//   on a line that had no version check is refused with kBadRequest (noted "noVersionCheck"); a
//   body flagged compressed that does not inflate is answered with kBadRequest (noted
//   "badCompression").
// - It cannot be held or bloated (Limits): a line must log in within loginWithin of connecting
//   and a logged-in line must send something within sessionIdle (its client sends a keep-alive
//   after 120 seconds of silence), an allot request must come within allotWithin, else the line
//   is closed (noted "idleClosed"). Before login a frame longer than loginFrameLimit (a login
//   needs far less) closes its line unread (noted "frameTooLarge"), and a compressed body that
//   states or inflates to more than that is refused with kBadRequest ("badCompression"), as is
//   one after login that states more than kMaxFrameLength or inflates past what it states; the
//   inflation stops at the bound. What the lines hold of unfinished frames and inflated bodies
//   stays within bufferBudget overall (a line whose buffer would pass it is closed, noted
//   "overBudget"; a body that would is refused), a line's buffer grows as the bytes of its
//   frame come, not to the length the frame states, and a large frame's memory is given back
//   to the system once it is handled or its line ends (the buffer maps room of 1 MiB and more
//   itself, im::MappedAllocator; nothing process-wide is set). At most kMaxConnections lines are
//   served at once: a new line beyond them takes the place of a line that never logged in.
//   Tests may have it refuse or
//   garble the version check, and send what a client must handle beyond chat: plug-in notices
//   (as a message or as an operation tip), friend recommendations, status and check-code pushes,
//   and group messages whose text comes in GB 18030.
// - What it receives is noted in the call record (road "messenger"): commands and ids, never
//   passwords, tokens, keys or frame bytes.
//
// Threads: one accepting thread and one per connection; stop() (the sandbox's stop) closes
// everything and joins them. Scripting for tests: setSilent, dropConnections.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "sandbox/KeptCounter.h"
#include "sandbox/KeptTokens.h"
#include "sandbox/Road.h"
#include "sandbox/SellerMemory.h"

namespace sandbox {

class MessengerCloudHistory;

class MessengerRoad final : public Road {
public:
    static constexpr char kAllotPath[] = "/imlogingw/tcp60login";
    static constexpr uint32_t kLoginRefused = 1;  // unknown account or wrong password
    static constexpr uint32_t kVersionRefused = 0x10;  // the version check refused (tests)
    static constexpr uint32_t kServerError = 0xFD;  // a request the server failed to carry out
    static constexpr uint32_t kBadRequest = 0xFE;   // a request whose fields are not its command's
    static constexpr uint32_t kUnsupported = 0xFF;  // a command this server does not serve
    // Site prefixes: the app's login ids, and the user ids the server answers with.
    static constexpr char kAppSitePrefix[] = "derodizu";
    static constexpr char kUserSitePrefix[] = "rorivoru";
    static constexpr char kSellerNotesFile[] = "seller-notes.json";
    static constexpr char kSampleGroupId[] = "1001";  // the one sample group
    static constexpr size_t kLoginTokensPerAccount = 16;  // an account's valid login tokens
    static constexpr char kPluginSender[] = "plugins";  // the sender of plug-in notices

    explicit MessengerRoad(const std::string& dataFolder);
    ~MessengerRoad() override;

    std::string name() const override { return "messenger"; }
    std::string basePath() const override { return "/imlogingw/"; }
    bool prepare() override;
    void install(httplib::Server& server) override;
    void stopped() override;

    // The messenger server's port while the sandbox runs (0 otherwise).
    int messengerPort() const { return port_; }
    // The allot service's own port while the sandbox runs (0 otherwise).
    int allotPort() const { return allotPort_; }
    // A seller's password (empty for an unknown nick).
    std::string sellerPassword(const std::string& nick) const;
    // Adds an account (tests).
    void addAccount(const std::string& nick, const std::string& password);
    // A login token for an account, as a login would give it (tests).
    std::string issueToken(const std::string& nick);
    // Whether the hashed form of one of the account's login tokens is `hashed` (the web
    // services' credential: hex MD5 of the hex MD5 of the token, then "_v1").
    bool ownsHashedToken(const std::string& nick, const std::string& hashed) const;

    // A silent server reads what it gets and answers nothing.
    void setSilent(bool silent) { silent_ = silent; }
    // Closes every client connection at once, as a lost line would.
    void dropConnections();
    // How the version check is answered: with a session key, refused with kVersionRefused, or
    // with a reply whose fields are not of their types.
    enum class VersionCheck { Accept, Refuse, Garble };
    void setVersionCheck(VersionCheck answer) { versionCheck_ = answer; }
    // How long lines may stay and how much they may hold; set before the lines connect.
    struct Limits {
        int loginWithinMs = 30000;    // from connecting until logged in
        int sessionIdleMs = 180000;   // logged in: the longest silence (keep-alives come every 120 s)
        int allotWithinMs = 10000;    // an allot request, whole
        size_t loginFrameLimit = 16 * 1024;  // the longest frame before login
        size_t bufferBudget = 64u << 20;     // unfinished frames' bytes over all lines
    };
    void setLimits(const Limits& limits);
    Limits limits() const;
    // The bytes the lines' buffers hold now (tests).
    size_t bufferedBytes() const { return buffered_; }

    // Pushes to an account online (false when it is not). A plug-in's notice about an item, as
    // an incoming message of kind 4 (which the account confirms like a message) or as an
    // operation tip of kind 2; for an account away it waits as an entry of type 4 of its
    // offline pages instead (and the call answers false).
    struct PluginNotice {
        uint32_t pluginId = 0;
        std::string itemId;
        uint32_t notifyTime = 0;
        uint32_t expireTime = 0;  // 0: none
        uint32_t notifyType = 0;
        std::string title, logoUrl, content, detailUrl;
    };
    enum class PluginRoute { Message, Tip };
    bool sendPluginNotice(const std::string& nick, const PluginNotice& notice, PluginRoute route);
    // People the account may know (accounts, named in its form, with their phone hashes; those
    // already its contacts marked so), each with the message.
    bool recommendFriends(const std::string& nick, const std::vector<std::string>& people,
                          const std::string& message);
    // The presence of `about` changed to `status` (the account's client reads nothing of it).
    bool sendStatusPush(const std::string& nick, const std::string& about, uint8_t status);
    // The account's next login will need a check code (its client reads nothing of it).
    bool sendCheckCodePush(const std::string& nick);
    // A member of the sample group says `text` to it, the push's data encoded in GB 18030 as
    // an older client sends it; pushed to the other members online. False for a non-account.
    bool groupSaysInGb18030(const std::string& member, const std::string& text);
    // The plug-in notices waiting for an account's confirmation.
    size_t pluginNoticesWaitingFor(const std::string& nick);
    bool isOnline(const std::string& nick);
    // Every account's nick: the gateway's shoppers, the sellers and added accounts.
    std::vector<std::string> accountNicks();
    bool isSeller(const std::string& nick);
    // An account's messenger password (nullopt for an unknown account).
    std::optional<std::string> passwordOf(const std::string& nick);
    // The cloud-history service's records: the one-to-one and group messages relayed here.
    const std::shared_ptr<MessengerCloudHistory>& cloudHistory() const { return cloud_; }
    // Messages waiting for an account's confirmation.
    size_t waitingFor(const std::string& nick);
    // Their message ids, in the order the server took them (tests).
    std::vector<int64_t> waitingIds(const std::string& nick);
    // The connection threads not yet given back (tests): those serving and those ended since
    // the last accept.
    size_t connectionThreads();
    // Messages the server took from senders so far.
    uint64_t messagesReceived() const { return received_; }
    // Chat messages a silent server read and left unanswered so far (tests).
    uint64_t messagesUnanswered() const { return unanswered_; }

    // Told of every one-to-one chat message that comes for an account not online: the
    // receiver, the sender and the message's words ("[图片]" for a picture, "[语音]" for a
    // voice message). Called on the sending thread, outside the server's lock; set before the
    // sandbox starts.
    using AwayNotifier = std::function<void(const std::string& to, const std::string& from, const std::string& text)>;
    void setAwayNotifier(AwayNotifier notifier);
    // A seller writes to a shopper on its own: a new message, kept until the shopper confirms
    // it, pushed at once when the shopper is online, else waiting (and its notifier told).
    // False for an unknown seller or shopper.
    bool sellerSays(const std::string& seller, const std::string& shopper, const std::string& text);

    // Contacts. How an account takes add requests.
    enum class AddPolicy { Open, Verify, Question, Refuse };
    void setAddPolicy(const std::string& nick, AddPolicy policy, const std::string& question = "",
                      const std::string& answer = "");
    // The account's mobile number (given to the account on first use) and the phone hash that
    // lists carry for it ("" when no salt is configured).
    std::string phoneNumberOf(const std::string& nick);
    std::string phoneHashOf(const std::string& nick);
    // Nicks on an account's contact list.
    std::vector<std::string> contactsOf(const std::string& nick);

    struct Connection;
    struct Stored;

private:
    bool startServer();
    void acceptLoop();
    void serve(std::shared_ptr<Connection> connection);
    void serveAllot(const std::shared_ptr<Connection>& line);
    std::string allotAnswer(const std::string& target);
    void handle(const std::shared_ptr<Connection>& connection, struct FrameIn& frame);
    // handle(), catching what the request throws.
    void handleGuarded(const std::shared_ptr<Connection>& connection, struct FrameIn& frame);
    bool checkPassword(const std::string& nick, int pwType, const std::string& secret);
    void deliver(const std::string& to, const Stored& message);
    void sellerAnswers(const std::string& seller, const std::string& shopper,
                       const std::string& text);
    // A voice message to a seller is answered with a voice message of the seller's.
    void sellerAnswersVoice(const std::string& seller, const std::string& shopper, const std::string& address);
    // A seller's message of `body` (a message body's items) to a shopper: a new message id,
    // delivered at once or kept waiting.
    void sellerDelivers(const std::string& seller, const std::string& shopper, const std::string& body);
    // The seller's greeting, when it is the shopper's first chat with the seller this day (as
    // the seller remembers across restarts); nothing otherwise. Answers come after it.
    void greetOncePerDay(const std::string& seller, const std::string& shopper);
    void pushWaiting(const std::shared_ptr<Connection>& connection);
    void queueSellerNotes();
    bool isAccount(const std::string& nick);
    bool handleTribe(const std::shared_ptr<Connection>& connection, uint32_t cmd, uint32_t seq,
                     const std::string& body);
    bool handleRooms(const std::shared_ptr<Connection>& connection, uint32_t cmd, uint32_t seq,
                     const std::string& body);
    bool handleContacts(const std::shared_ptr<Connection>& connection, uint32_t cmd, uint32_t seq,
                        const std::string& body);

    std::string folder_;
    std::shared_ptr<MessengerCloudHistory> cloud_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> passwords_;  // nick -> password, for extra accounts
    std::map<std::string, std::string> sellers_;
    // Login tokens: the latest kLoginTokensPerAccount of each account, kept across restarts
    // of the server by their digest (login-tokens.json), and those handed out since this start
    // as they are, for the web services' hashed form. Both under mutex_.
    KeptTokens loginTokens_;
    std::map<std::string, std::deque<std::string>> issuedTokens_;  // nick -> tokens, oldest first
    // A new login token for the account, kept. Holds mutex_.
    std::string issueTokenLocked(const std::string& nick);
    std::map<std::string, std::shared_ptr<Connection>> online_;
    std::map<std::string, std::vector<std::shared_ptr<Stored>>> waiting_;
    int64_t lastMark_ = 0;  // the newest waiting message's page time
    // What each seller remembers of its conversations (the day it last greeted the shopper, the
    // item last named), kept in seller-memory.json across restarts. Under mutex_.
    SellerMemory sellerMemory_;
    struct Social;  // contact lists, requests and places (MessengerRoadContacts.cpp)
    std::shared_ptr<Social> social_;
    Social& socialLocked();  // made on first use; mutex_ held
    // A connection's account, the form it is told user ids in, and sending to it (for the
    // road's files that do not see the connection's type).
    static std::string accountOf(const Connection& connection);
    static std::string idFor(const Connection& connection, const std::string& nick);
    static bool usesSiteForm(const Connection& connection);
    static void sendTo(Connection& connection, uint32_t cmd, uint32_t seq, uint8_t type, const std::string& plain);
    // Sends a contact operation tip to an account online, else keeps it as an offline entry.
    void tellContact(const std::string& to, uint8_t operation, const std::string& from,
                     const std::string& message);
    // Keeps a packed entry of `entryType` for an account's offline pages.
    void waitOffline(const std::string& to, uint8_t entryType, const std::string& from,
                     const std::string& data);
    struct Room;
    std::map<std::string, std::shared_ptr<Room>> rooms_;
    int64_t nextRoom_ = 1;
    std::set<std::string> tribeMembers_;  // of the one sample group, joined by first use
    int64_t nextAck_ = 1;
    std::vector<std::shared_ptr<Connection>> connections_;
    // A thread per connection of either port, joined once it has ended (at the next accept or
    // at stop); at most kMaxConnections lines are served at once. A new connection beyond them
    // takes the place of a line that has not logged in (makeRoomLocked); when every line is
    // logged in, it is closed.
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
        std::shared_ptr<Connection> line;  // the line it serves
    };
    static constexpr size_t kMaxConnections = 256;
    // Threads of lines cut to make room that may still be ending, beyond kMaxConnections.
    static constexpr size_t kMaxEnding = 64;
    // Notified (with mutex_ taken and let go first) as each worker's thread ends.
    std::condition_variable workerEnded_;
    // Joins the threads of lines that have ended. Holds mutex_.
    void reapEndedLocked();
    // While as many lines as may be ending are still ending, waits (at most a second, letting
    // go of mutex_ meanwhile) for one of their threads to end: a new line then gets its place
    // instead of being closed at once, which under a client re-opening lines as fast as they
    // were cut closed a login's line now and then.
    void waitForEndingLocked(std::unique_lock<std::mutex>& lock);
    // Starts `work` serving `line` on a thread of its own; false (nothing started) when there
    // is no room or the system gives no thread. Holds mutex_.
    bool startWorkerLocked(std::shared_ptr<Connection> line, std::function<void()> work);
    // Whether one more line may be served, cutting one to make room when all slots are held:
    // a line that never logged in gives way, one that has said nothing (allot lines among
    // them) before one that checked its version, the oldest first; logged-in lines keep their
    // slots. Holds mutex_.
    bool makeRoomLocked();
    std::list<Worker> workers_;
    std::thread acceptThread_;
    int listenFd_ = -1;
    int allotFd_ = -1;
    std::atomic<int> port_{0};
    std::atomic<int> allotPort_{0};
    std::atomic<bool> running_{false};
    std::atomic<bool> silent_{false};
    std::atomic<VersionCheck> versionCheck_{VersionCheck::Accept};
    // A request that is not well formed is answered with kBadRequest, in its reply's form.
    void refuseRequest(Connection& connection, uint32_t cmd, uint32_t seq, uint32_t code = kBadRequest);
    std::map<std::string, std::set<int64_t>> pluginWaiting_;  // nick -> plug-in notices not confirmed (mutex_)
    // Sends a push to an account online; false when it is not.
    bool pushTo(const std::string& nick, uint32_t cmd, const std::function<std::string(const Connection&)>& body);
    std::atomic<uint64_t> received_{0};
    Limits limits_;  // mutex_
    std::atomic<size_t> buffered_{0};
    // Grows a line's count of buffered bytes from `held` to `wanted`; false (nothing changed)
    // when that would pass the budget.
    bool chargeBuffer(size_t& held, size_t wanted, size_t budget);
    std::atomic<uint64_t> unanswered_{0};
    // The numbers of the ids the server hands out (its sellers' messages, offline entries,
    // plug-in notices and group messages, each kind a billion apart), unique for the life of
    // the data folder (message-ids.json), so a phone that kept a conversation never takes a
    // new message for one it holds. Under mutex_.
    KeptCounter messageNumbers_;
    AwayNotifier awayNotifier_;  // under mutex_
};

}  // namespace sandbox
