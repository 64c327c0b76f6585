#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

#include "common/cancellation.h"
#include "common/http_transport.h"
#include "common/threaded_exchange_group.h"
#include "platform/curl/curl_transport.h"
#include "raw_http_server.h"

namespace kestrum {
namespace {

using testing::RawHttpServer;
using Clock = std::chrono::steady_clock;

// Both kinds of group over libcurl: the transport's own, all exchanges on one multi handle on
// the calling thread, and the threads with a transport each that a transport without a group
// of its own gets (the Windows build's).
struct GroupKind {
    const char* name;
    std::function<std::unique_ptr<HttpExchangeGroup>()> make;
};

const GroupKind kGroupKinds[] = {
    {"multi handle", [] { return makeCurlTransport()->exchangeGroup(); }},
    {"threads", [] { return threadedExchangeGroup(curlTransportFactory()); }},
};

HttpExchange get(const std::string& url, const Cancellation* cancellation = nullptr,
                 int timeoutMilliseconds = 10000) {
    HttpExchange exchange;
    exchange.url = url;
    exchange.cancellation = cancellation;
    exchange.timeoutMilliseconds = timeoutMilliseconds;
    return exchange;
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A server that answers "/a" and "/b" at once and never answers anything else.
RawHttpServer::Reply answerOrHang(const std::string& request) {
    for (const char* path : {"/a", "/b"})
        if (request.rfind(std::string("GET ") + path + " ", 0) == 0)
            return RawHttpServer::Reply{RawHttpServer::response(200, path + 1)};
    return RawHttpServer::Reply{"", RawHttpServer::Ending::Hang};
}

TEST(HttpExchangeGroup, EachAnswerComesBackAsSoonAsItIsThereWithItsTag) {
    RawHttpServer server(answerOrHang);
    for (const GroupKind& kind : kGroupKinds) {
        const std::unique_ptr<HttpExchangeGroup> group = kind.make();
        ASSERT_NE(group, nullptr) << kind.name;
        Cancellation stopWaiting;
        group->start(7, get(server.url("/silent"), &stopWaiting));
        group->start(8, get(server.url("/a")));
        group->start(9, get(server.url("/b")));
        // The two answers come while the first exchange still waits for its own.
        std::map<std::size_t, HttpReply> answered;
        for (int i = 0; i < 2; ++i) {
            std::optional<HttpEnded> ended = group->next();
            ASSERT_TRUE(ended) << kind.name;
            answered[ended->tag] = std::move(ended->reply);
        }
        ASSERT_EQ(answered.count(8) + answered.count(9), 2u) << kind.name;
        for (const auto& [tag, body] : {std::pair<std::size_t, const char*>{8, "a"}, {9, "b"}}) {
            EXPECT_EQ(answered[tag].outcome, HttpOutcome::Answered) << kind.name;
            EXPECT_EQ(answered[tag].status, 200) << kind.name;
            EXPECT_EQ(answered[tag].body, body) << kind.name;
        }

        // Its cancellation ends the waiting one, and the wait in next(), at once.
        const auto cancelledAt = Clock::now();
        stopWaiting.cancel();
        std::optional<HttpEnded> ended = group->next();
        ASSERT_TRUE(ended) << kind.name;
        EXPECT_LT(millisecondsSince(cancelledAt), 500) << kind.name;
        EXPECT_EQ(ended->tag, 7u) << kind.name;
        EXPECT_EQ(ended->reply.outcome, HttpOutcome::Cancelled) << kind.name;
        EXPECT_TRUE(ended->reply.body.empty()) << kind.name;
        EXPECT_FALSE(group->next()) << kind.name << ": nothing left";
    }
}

TEST(HttpExchangeGroup, EveryExchangeKeepsItsOwnDeadlineAndCancellation) {
    RawHttpServer server(answerOrHang);
    for (const GroupKind& kind : kGroupKinds) {
        std::unique_ptr<HttpExchangeGroup> group = kind.make();
        ASSERT_NE(group, nullptr) << kind.name;
        Cancellation alreadyCancelled;
        alreadyCancelled.cancel();
        const auto start = Clock::now();
        group->start(1, get(server.url("/silent"), nullptr, 300));
        group->start(2, get(server.url("/a"), &alreadyCancelled));
        group->start(3, get(server.url("/silent"), nullptr, 5000));
        std::optional<HttpEnded> first = group->next();
        ASSERT_TRUE(first) << kind.name;
        EXPECT_EQ(first->tag, 2u) << kind.name;
        EXPECT_EQ(first->reply.outcome, HttpOutcome::Cancelled) << kind.name;
        std::optional<HttpEnded> second = group->next();
        ASSERT_TRUE(second) << kind.name;
        EXPECT_EQ(second->tag, 1u) << kind.name;
        EXPECT_EQ(second->reply.outcome, HttpOutcome::TimedOut) << kind.name;
        EXPECT_LT(millisecondsSince(start), 3000) << kind.name << ": the 300 ms deadline";
        // The group goes while exchange 3 still waits for the server: at once, not after its
        // five seconds.
        const auto closing = Clock::now();
        group.reset();
        EXPECT_LT(millisecondsSince(closing), 1000) << kind.name;
    }
}

}  // namespace
}  // namespace kestrum
