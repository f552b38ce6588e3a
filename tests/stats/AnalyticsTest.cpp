/*
 * Tests the analytics request over a real loopback connection: what is sent, when nothing is sent,
 * and how the reporter thread ends. LoopbackListener plays the server, and ExpectSetupRequest
 * checks the request both for a direct SendSetupEvent call and for one made by a reporter. A
 * reporter's fields are set before Start resumes its thread. The listener's header comes first
 * because it includes winsock2.h ahead of windows.h, whose older socket declarations would
 * otherwise conflict.
 */
#include "tests/stats/LoopbackListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <regex>

#include "BuildSettings.h"
#include "stats/AnalyticsRequest.h"
#include "stats/ClientId.h"
#include "stats/StatisticThread.h"

namespace {

// As they arrive: the HTTP layer puts one space after each name's colon.
const char *const kHeaderLines[] = {
    "Content-Type: application/xml",
    "Connection: keep-alive",
    "Accept: */*",
    "Accept-Encoding: gzip,deflate,sdch",
    "Accept-Language: zh-CN,Zh;q=0.8",
    "Accept-Charset: GBK,utf-8;q=0.7,*;q=0.3",
};

// Cuts each wide character to one byte, which is right only for ASCII text such as hex ids.
std::string Narrow(const std::wstring &text)
{
    return std::string(text.begin(), text.end());
}

// The six header lines arrive in their order, with the names and values as written, beside the
// lines the HTTP layer adds itself.
void ExpectSetupRequest(const ReceivedRequest &request, unsigned short port, const std::string &clientId)
{
    EXPECT_EQ(request.requestLine, "POST /collect HTTP/1.1");
    // The known lines are picked out in arrival order and compared with the whole table, so a
    // missing, repeated, changed or reordered line fails while the HTTP layer's own lines are
    // ignored.
    std::vector<std::string> ours;
    for (const std::string &line : request.headerLines)
        if (std::find(std::begin(kHeaderLines), std::end(kHeaderLines), line) != std::end(kHeaderLines))
            ours.push_back(line);
    EXPECT_EQ(ours, std::vector<std::string>(std::begin(kHeaderLines), std::end(kHeaderLines)));
    // Exactly one occurrence is required, so a duplicated header fails too.
    const auto has = [&](const std::string &line) {
        return std::count(request.headerLines.begin(), request.headerLines.end(), line) == 1;
    };
    EXPECT_TRUE(has("User-Agent: GA/1.0"));
    EXPECT_TRUE(has("Host: 127.0.0.1:" + std::to_string(port)));
    EXPECT_TRUE(has("Content-Length: " + std::to_string(request.body.size())));

    // The pattern must match the whole body. The z value runs from 0 to 999 without leading zeros:
    // 0, 7 and 999 match, 07 and 1000 don't.
    const std::regex body("cid=" + clientId + "&ea=NorqREZ&ec=Setup&t=event&tid=" + Narrow(NORQ_TRACKING_ID) +
                          "&v=1&z=(0|[1-9][0-9]{0,2})");
    EXPECT_TRUE(std::regex_match(request.body, body)) << request.body;
}

// A reporter whose end can be observed.
class ObservedReporter : public CStatisticThread {
public:
    // A manual-reset event stays signalled after a wait.
    ObservedReporter() { m_deleted = CreateEventW(nullptr, TRUE, FALSE, nullptr); }
    // This runs before the base class destructor, so the event marks the start of destruction.
    ~ObservedReporter() override { SetEvent(m_deleted); }
    HANDLE m_deleted;  // left open: the test reads it after the object is gone
};

// Resumes the reporter and returns a handle of its own to the thread, which outlives the object.
HANDLE Start(CStatisticThread &reporter)
{
    HANDLE thread = nullptr;
    // Once resumed, a self-deleting reporter may vanish at any moment, so the duplicate is made
    // first. The caller closes it.
    DuplicateHandle(GetCurrentProcess(), reporter.GetHandle(), GetCurrentProcess(), &thread, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    ResumeThread(reporter.GetHandle());
    return thread;
}

}  // namespace

TEST(Analytics, PostCollectSendsTheExactRequest)
{
    LoopbackListener listener;
    // The accept runs on a second thread because sending occupies this one.
    auto received = std::async(std::launch::async, [&] { return listener.AcceptOne(10000); });
    const CAnalyticsTracker tracker(NORQ_TRACKING_ID, L"0123456789abcdef0123456789abcdef");

    EXPECT_TRUE(SendSetupEvent(tracker, L"127.0.0.1", listener.Port()));

    const auto request = received.get();
    ASSERT_TRUE(request.has_value());
    ExpectSetupRequest(*request, listener.Port(), "0123456789abcdef0123456789abcdef");
}

TEST(Analytics, BodyListsParametersInKeyOrderThenCacheBuster)
{
    // The keys are given as v, b, "a b" and must come out sorted. The space and the ampersand are
    // expected unescaped.
    const EventParameters parameters = {{L"v", L"1"}, {L"b", L"2"}, {L"a b", L"x&y"}};
    // One body shows a single z value; repeating gives the range check more of them.
    for (int i = 0; i < 50; ++i) {
        const std::string body = BuildCollectBody(parameters);
        EXPECT_TRUE(std::regex_match(body, std::regex("a b=x&y&b=2&v=1&z=(0|[1-9][0-9]{0,2})"))) << body;
    }
}

TEST(Analytics, ReporterSendsTheSetupEventAndFreesItself)
{
    LoopbackListener listener;
    auto *reporter = new ObservedReporter;
    // The handle is copied out now because reporter may dangle once the thread runs.
    const HANDLE deleted = reporter->m_deleted;
    reporter->m_collectHost = L"127.0.0.1";  // the listener's, whatever host this build reports to
    reporter->m_collectPort = listener.Port();
    reporter->m_bSkipSend = FALSE;
    reporter->m_bAutoDelete = TRUE;
    const HANDLE thread = Start(*reporter);

    // No helper thread is needed here: the reporter sends from its own, and an early connection
    // waits in the listen queue.
    const auto request = listener.AcceptOne(10000);
    ASSERT_TRUE(request.has_value());
    ExpectSetupRequest(*request, listener.Port(), Narrow(ComputeClientId()));
    ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    GetExitCodeThread(thread, &exitCode);
    EXPECT_EQ(exitCode, 1u);
    // With no wait allowed, this proves that the object was destroyed before its thread ended.
    EXPECT_EQ(WaitForSingleObject(deleted, 0), WAIT_OBJECT_0);
    CloseHandle(thread);
    CloseHandle(deleted);
}

TEST(Analytics, SkipSendOpensNoConnection)
{
    LoopbackListener listener;
    ObservedReporter reporter;  // no auto-delete: the object is left alone
    reporter.m_collectHost = L"127.0.0.1";
    reporter.m_collectPort = listener.Port();
    reporter.m_bSkipSend = TRUE;
    const HANDLE thread = Start(reporter);

    ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    // The thread has already ended, so a connection it had made would be in the queue by now.
    EXPECT_FALSE(listener.ConnectionWaiting(300));
    // The unsignalled event shows that the thread did not delete this stack object.
    EXPECT_EQ(WaitForSingleObject(reporter.m_deleted, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(thread);
}

TEST(Analytics, NothingListeningEndsQuietly)
{
    LoopbackListener listener;
    // The port is one the system has just handed out, and closing the listener leaves it
    // unanswered.
    const unsigned short port = listener.Port();
    listener.Close();

    EXPECT_FALSE(SendSetupEvent(CAnalyticsTracker(NORQ_TRACKING_ID, ComputeClientId()), L"127.0.0.1", port));

    ObservedReporter reporter;
    reporter.m_collectPort = port;
    const HANDLE thread = Start(reporter);
    EXPECT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    CloseHandle(thread);
}
