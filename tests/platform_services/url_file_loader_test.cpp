// The URL loader against an HTTPS server of the test on 127.0.0.1, whose certificate a test authority
// signed: what arrives, what is refused, and that nothing a server does can hold the loader up.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "https_test_server.h"
#include "ofURLFileLoader.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The body limit every loader here is given. The size-limit cases expect the error to show it as
// "4.0 KB".
constexpr size_t kBodyLimit = 4096;

// Receives each response the loader's event hands out and records the thread it arrived on. That
// lets a test check that delivery happened on the thread that called deliverResponses.
class ResponseCollector {
 public:
  void take(ofHttpResponse& response) {
    threadsSeen.push_back(std::this_thread::get_id());
    // Responses are copied in arrival order, and awaitResponse takes them from the front.
    responses.push_back(response);
  }
  std::vector<ofHttpResponse> responses;
  std::vector<std::thread::id> threadsSeen;
};

class URLFileLoaderTest : public testing::Test {
 protected:
  // Every test needs the local server, so a failed start stops the test before any request is
  // made.
  void SetUp() override { ASSERT_TRUE(server.running()) << "the HTTPS test server did not start"; }

  std::unique_ptr<ofURLFileLoader> makeLoader(milliseconds timeout, bool trustTestAuthority = true) {
    // Each loader gets its own timeout but the same body limit.
    auto loader = std::make_unique<ofURLFileLoader>(ofURLFileLoader::Limits{timeout, kBodyLimit});
    // Leaving out the test authority is how the certificate case gets a server whose signer is not
    // trusted.
    if (trustTestAuthority) loader->setCertificateAuthorityFile(server.certificateAuthorityFile());
    // The collector is a fixture member, so it outlives every loader made in a test and can still
    // be read after the loader is reset.
    ofAddListener(loader->responseEvent(), &collector, &ResponseCollector::take);
    return loader;
  }

  // Delivers on this thread, as the main loop does once a frame, until a response came.
  std::optional<ofHttpResponse> awaitResponse(ofURLFileLoader& loader) {
    // Sixty seconds only bounds a broken loader. Returning std::nullopt lets the caller's ASSERT
    // fail instead of hanging.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (collector.responses.empty() && Clock::now() < deadline) {
      // Responses reach the collector only through this call, so the loop both polls and delivers.
      loader.deliverResponses();
      std::this_thread::sleep_for(milliseconds(5));
    }
    if (collector.responses.empty()) return std::nullopt;
    // Taking from the front keeps arrival order, so the next call returns the next response.
    ofHttpResponse response = collector.responses.front();
    collector.responses.erase(collector.responses.begin());
    return response;
  }

  HttpsTestServer server;
  ResponseCollector collector;
};

TEST_F(URLFileLoaderTest, AnswersOfTheServerArriveWithStatusAndBodyOnTheDeliveringThread) {
  server.put("cgversion.xml", "<MACOS><STABLE>1.2.3</STABLE></MACOS>");
  server.put("exactly-the-limit", std::string(kBodyLimit, 'x'));
  auto loader = makeLoader(milliseconds(10000));
  // Three requests are queued on one loader. The checks below read the answers one after another
  // and expect them in this order.
  const int first = loader->loadAsync(server.url("/cgversion.xml"), "load");
  const int second = loader->loadAsync(server.url("/missing.xml"), "other");
  loader->loadAsync(server.url("/exactly-the-limit"), "limit");
  // Each request is expected to get its own id, so answers can be told apart.
  EXPECT_NE(first, second);

  std::optional<ofHttpResponse> ok = awaitResponse(*loader);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->request.id, first);
  EXPECT_EQ(ok->request.name, "load");
  EXPECT_EQ(ok->status, 200);
  EXPECT_EQ(ok->data, "<MACOS><STABLE>1.2.3</STABLE></MACOS>");
  EXPECT_EQ(ok->error, "");

  std::optional<ofHttpResponse> missing = awaitResponse(*loader);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->request.name, "other");
  // A 404 is expected as a response carrying that status, not as a refusal with status -1.
  EXPECT_EQ(missing->status, 404);

  std::optional<ofHttpResponse> limit = awaitResponse(*loader);
  ASSERT_TRUE(limit);
  EXPECT_EQ(limit->status, 200);
  // A body of exactly kBodyLimit bytes must pass; one byte more is refused in the refusal test
  // below.
  EXPECT_EQ(limit->data.size(), kBodyLimit);
  // Every recorded delivery thread must be the test's own, the one calling deliverResponses.
  for (std::thread::id id : collector.threadsSeen) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(URLFileLoaderTest, BodiesWithoutALengthAndHttpsRedirectsArriveWhole) {
  server.put("cgversion.xml", "<MACOS><STABLE>1.2.3</STABLE></MACOS>");
  server.put("exactly-the-limit", std::string(kBodyLimit, 'x'));
  struct Case {
    const char* what;
    std::string url;
    size_t bytes;
  };
  // 37 is the length of the cgversion.xml body put above. The chunked limit case arrives in small
  // pieces, so the limit must be checked on the running total.
  const Case cases[] = {
      {"chunked", server.url("/chunked/cgversion.xml"), 37},
      {"chunked, exactly the limit in small pieces", server.url("/chunked/exactly-the-limit"), kBodyLimit},
      {"redirected to https", server.url("/redirect?" + server.url("/cgversion.xml")), 37},
  };
  // Each case gets its own loader and waits for its single response.
  for (const Case& c : cases) {
    auto loader = makeLoader(milliseconds(10000));
    loader->loadAsync(c.url, "load");
    std::optional<ofHttpResponse> response = awaitResponse(*loader);
    ASSERT_TRUE(response) << c.what;
    // The loader's error is streamed with the failure, so a non-200 status shows its reason.
    EXPECT_EQ(response->status, 200) << c.what << ": " << response->error;
    EXPECT_EQ(response->data.size(), c.bytes) << c.what;
  }
}

TEST_F(URLFileLoaderTest, WhatCannotBeTrustedOrKeptGivesNoAnswer) {
  server.put("large", std::string(kBodyLimit + 1, 'x'));
  server.put("cgversion.xml", "<MACOS/>");
  struct Case {
    const char* what;
    std::string url;
    bool trustTestAuthority;
    const char* errorHas;
    milliseconds timeout;
  };
  // Only the silent server is meant to reach the timeout; the others have one that only a hang reaches,
  // so that a handshake slowed by a busy machine still ends in its own error.
  constexpr milliseconds kShort(700);
  constexpr milliseconds kHang(30000);
  // Cutting the scheme and host from the server's URL leaves its ":port" part. That part is used
  // to build plain http addresses to the same server.
  const std::string port = server.url("").substr(std::string("https://127.0.0.1").size());
  // Each refusal is expected to name its cause in the error: the size limit, the protocol, the
  // timeout, the certificate or the scheme. Addresses with a blank or a line break are expected to
  // fail the same scheme check as plain http.
  const Case cases[] = {
      {"a body over the size limit", server.url("/large"), true, "larger than 4.0 KB", kHang},
      {"a body over the size limit without a length, in small pieces", server.url("/chunked/large"), true,
       "larger than 4.0 KB", kHang},
      {"a redirect to plain http", server.url("/redirect?http://127.0.0.1" + port + "/cgversion.xml"), true,
       "Unsupported protocol", kHang},
      {"a server that never answers", server.url("/silent"), true, "imeout", kShort},
      {"a certificate the system's authorities did not sign", server.url("/cgversion.xml"), false, "certificate",
       kHang},
      {"plain http", "http://127.0.0.1" + port + "/cgversion.xml", true, "only https", kHang},
      {"another scheme", "file:///etc/passwd", true, "only https", kHang},
      {"a blank in the address", server.url("/cgversion.xml x"), true, "only https", kHang},
      {"a line break in the address", server.url("/cgversion.xml\r\nHost: x"), true, "only https", kHang},
      {"no address", "", true, "only https", kHang},
  };
  for (const Case& c : cases) {
    auto loader = makeLoader(c.timeout, c.trustTestAuthority);
    loader->loadAsync(c.url, "load");
    std::optional<ofHttpResponse> response = awaitResponse(*loader);
    ASSERT_TRUE(response) << c.what;
    // A refusal still arrives as a response, with status -1, no data and a non-empty error.
    EXPECT_EQ(response->status, -1) << c.what;
    EXPECT_EQ(response->data, "") << c.what;
    EXPECT_NE(response->error, "") << c.what;
    // Searching for "imeout" matches the word whether or not it is capitalised.
    EXPECT_NE(response->error.find(c.errorHas), std::string::npos) << c.what << ": " << response->error;
  }
}

TEST_F(URLFileLoaderTest, ALoaderGoesAtOnceWhileAServerKeepsSilent) {
  // The 60-second timeout is twice the 30-second bound below. A loader that waits for the silent
  // server on destruction therefore cannot pass.
  auto loader = makeLoader(milliseconds(60000));
  loader->loadAsync(server.url("/silent"), "load");
  // A second request queued behind the first must not delay teardown either, nor be delivered.
  loader->loadAsync(server.url("/silent"), "queued behind it");
  std::this_thread::sleep_for(milliseconds(300));  // the request is under way
  const auto start = Clock::now();
  // Destroying the loader is the step being timed.
  loader.reset();
  // Half the loader's timeout: waiting for the server would take all of it, a busy machine far less.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(30)) << "quitting waited for the server";
  // No deliverResponses call follows, and the collector must stay empty after the loader is gone.
  EXPECT_TRUE(collector.responses.empty()) << "nothing is delivered once the loader has gone";
}

}  // namespace
