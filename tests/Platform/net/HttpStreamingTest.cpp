// Replies that come in chunks: each chunk reaches the delegate as soon as it has arrived, and a
// cancel in the middle of the stream ends it quietly. The peer is a raw TCP server that holds
// back the rest of the reply until the test has seen the first chunk.
#include <atomic>

#include <gtest/gtest.h>

#include "HttpTestSupport.h"
#include "support/TcpServer.h"
#include "support/TestEnvironment.h"

namespace {

using net::HttpRequest;
using nettest::Gate;
using nettest::Recorder;
using Events = std::vector<std::string>;

std::string chunk(const std::string& bytes) {
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", bytes.size());
    return size + bytes + "\r\n";
}

const char kChunkedHead[] =
    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Type: application/octet-stream\r\n"
    "Bigpipe: true\r\n\r\n";

TEST(HttpStreamingTest, ChunksReachTheDelegateInOrderAsTheyArrive) {
    test::TestEnvironment env;
    Gate rest;
    std::atomic<bool> restSent{false};
    test::TcpServer peer([&](test::TcpConnection& c) {
        c.readUntil("\r\n\r\n");
        c.write(kChunkedHead + chunk("first frame"));
        if (!rest.wait())
            return;
        restSent = true;
        c.write(chunk("second frame") + chunk("third") + "0\r\n\r\n");
    });

    auto recorder = std::make_shared<Recorder>();
    recorder->takeChunks = true;
    bool firstCameBeforeTheRestWasSent = false;
    recorder->onChunk = [&](HttpRequest& request, const base::Data&) {
        if (recorder->chunks.size() == 1) {
            firstCameBeforeTheRestWasSent = !restSent;
            EXPECT_EQ(request.responseHeaders().get("Bigpipe"), "true");
            rest.open();
        }
    };
    auto request = HttpRequest::create(peer.url("/pipe"));
    request->delegate = recorder;
    request->timeOutSeconds = 50;
    request->startAsynchronous();
    env.runUntil([&] { return recorder->ended(); });

    EXPECT_EQ(recorder->events, (Events{"started", "headers 200", "data", "finished"}));
    ASSERT_GE(recorder->chunks.size(), 2u);
    EXPECT_EQ(recorder->chunks[0], "first frame");
    EXPECT_TRUE(firstCameBeforeTheRestWasSent);
    std::string all;
    for (const auto& received : recorder->chunks)
        all += received;
    EXPECT_EQ(all, "first framesecond framethird");
    // The delegate took every chunk: the request kept none.
    EXPECT_TRUE(request->rawResponseData().empty());
}

TEST(HttpStreamingTest, ACancelInTheMiddleOfTheStreamEndsItQuietly) {
    test::TestEnvironment env;
    Gate cancelled;
    std::atomic<bool> peerDone{false};
    test::TcpServer peer([&](test::TcpConnection& c) {
        c.readUntil("\r\n\r\n");
        c.write(kChunkedHead + chunk("one"));
        if (cancelled.wait()) {
            c.write(chunk("two"));
            c.read(1);  // the client has closed the connection
        }
        peerDone = true;
    });

    auto recorder = std::make_shared<Recorder>();
    recorder->onChunk = [&](HttpRequest& request, const base::Data&) {
        request.clearDelegatesAndCancel();
        cancelled.open();
    };
    auto request = HttpRequest::create(peer.url("/pipe"));
    request->delegate = recorder;
    request->startAsynchronous();
    env.runUntil([&] { return peerDone.load(); });
    env.runUntilIdle();

    EXPECT_EQ(recorder->events, (Events{"started", "headers 200", "data"}));
    EXPECT_EQ(recorder->chunks, (std::vector<std::string>{"one"}));
    EXPECT_TRUE(request->isCancelled());
}

}  // namespace
