// The application's check for a newer version against an HTTPS server of the test on 127.0.0.1 with a
// certificate authority made for the test, and the notice driven through real interface frames with a
// stand-in browser on PATH.

#include <gmock/gmock.h>

#include <chrono>
#include <optional>
#include <thread>

#include "temporary_folder.h"
#include "app_fixture.h"
#include "cutgraph_version.h"
#include "https_test_server.h"
#include "imgui_driver.h"
#include "ofURLFileLoader.h"
#include "stand_in_browser.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const char* const kNotice = "New Version Available";

std::string versionFile(const std::string& stable, const std::string& url) {
  return "<?xml version=\"1.0\"?>\n<MACOS><STABLE>" + stable + "</STABLE><URL>" + url + "</URL></MACOS>\n";
}

// Counts the responses the loader delivers, after the application's listener has had each.
class Delivered {
 public:
  // Registering in the constructor and removing in the destructor ties the count to the object's
  // scope, so each Delivered sees only the responses delivered while it exists; priority 300 sets
  // its place among the listeners.
  Delivered() { ofAddListener(ofURLResponseEvent(), this, &Delivered::take, 300); }
  ~Delivered() { ofRemoveListener(ofURLResponseEvent(), this, &Delivered::take, 300); }
  void take(ofHttpResponse&) { ++count; }
  int count = 0;
};

class VersionCheck : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_TRUE(server.running()) << "the HTTPS test server did not start";
    ofGetURLFileLoader().setCertificateAuthorityFile(server.certificateAuthorityFile());
    // The optional lets the variable's holder be built here, once the server's address is known,
    // and keeps it for the whole test.
    address.emplace("CUTGRAPH_VERSION_FILE_URL", server.url("/cgversion.xml").c_str());
  }
  void TearDown() override {
    ofGetURLFileLoader().setCertificateAuthorityFile("");
    AppFixture::TearDown();
  }

  // setup's last steps, then frames until the response was handled; what the check wrote.
  std::string checkOnce() {
    // Built before the request so the response of this request cannot be delivered unseen.
    Delivered delivered;
    testing::internal::CaptureStdout();
    app->requestVersionFile();
    // The 30-second deadline makes a server that never answers fail the test instead of hanging
    // it; each 5 ms pass asks the loader to hand over what has arrived.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (delivered.count == 0 && std::chrono::steady_clock::now() < deadline) {
      ofGetURLFileLoader().deliverResponses();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::string output = testing::internal::GetCapturedStdout();
    // Exactly one: none means the wait ran out, two would mean one request was answered twice.
    EXPECT_EQ(delivered.count, 1) << "no response was delivered";
    return output;
  }

  // Members are built in declaration order, so the server exists before the fixture's SetUp asks
  // it for its address.
  HttpsTestServer server;
  std::optional<ScopedEnvironment> address;
};

// This build is 0.1.0: its digits read 10.
TEST_F(VersionCheck, ANewerPublishedVersionIsAnnouncedAndNothingElseIs) {
  // The expected outcomes compare against 0.1.0; a different build version would change which
  // cases count as newer.
  ASSERT_STREQ(cutgraphVersion(), "0.1.0") << "the cases below assume this build's version";
  struct Case {
    const char* what;
    std::string body;  // empty: no file on the server (404)
    bool notice;
    std::string latestVersion;
    bool downloadOffered;
  };
  const std::string page = "https://dorvane.com/cutgraph/download";
  // By these expectations a notice follows any version read as newer, including the 999 left when
  // STABLE is missing or the body does not parse, but a download is offered only for a single
  // https address.
  const Case cases[] = {
      {"newer", versionFile("0.2.0", page), true, "0.2.0", true},
      {"older", versionFile("0.0.9", page), false, "0.0.9", false},
      {"equal", versionFile(cutgraphVersion(), page), false, "0.1.0", false},
      {"no STABLE: 999 against 10", "<MACOS><URL>" + page + "</URL></MACOS>", true, "999", true},
      {"garbage body", "\x01\x02<<<not xml", true, "999", false},
      {"plain http download page", versionFile("1.1", "http://dorvane.com/download"), true, "1.1", false},
      {"a script address", versionFile("1.1", "javascript:alert(1)"), true, "1.1", false},
      {"two addresses in one", versionFile("1.1", "https://a.example/ https://b.example/"), true, "1.1", false},
      {"no address", "<MACOS><STABLE>1.1</STABLE></MACOS>", true, "1.1", false},
  };
  for (const Case& c : cases) {
    // Each case's flags are read from the object that made this case's request, since app is
    // replaced before checkOnce calls requestVersionFile on it.
    app = nextRun();
    server.put("cgversion.xml", c.body);
    const std::string output = checkOnce();
    EXPECT_THAT(output, HasSubstr("Online version check file found.\n")) << c.what;
    EXPECT_THAT(output, HasSubstr("this version is 0.1.0\n")) << c.what;
    EXPECT_EQ(app->newVersionAvailable, c.notice) << c.what << "\n" << output;
    EXPECT_EQ(app->latestVersion, c.latestVersion) << c.what;
    // latestUrlOpens is checked only with a notice, the only place the download button is offered.
    if (c.notice) {
      EXPECT_THAT(output, HasSubstr("newer version available! It is " + c.latestVersion)) << c.what;
      EXPECT_EQ(app->latestUrlOpens, c.downloadOffered) << c.what;
    }
  }
}

TEST_F(VersionCheck, NoFileNoTrustOrTooLargeABodyShowsNothing) {
  struct Case {
    const char* what;
    std::string path;
    bool trustTestAuthority;
    const char* logHas;
  };
  // 2 << 20 is 2,097,152 characters of address, which makes the body exceed the size limit the log
  // names.
  server.put("large.xml", versionFile("9.9", std::string(2 << 20, 'x')));
  const Case cases[] = {
      {"404", "/missing.xml", true, ""},
      {"a body over the size limit", "/large.xml", true, "version check: the body is larger than"},
      {"a certificate that does not verify", "/cgversion.xml", false, "certificate"},
  };
  // The served file would announce 9.9, so any notice here would show that a failed fetch was
  // taken as a result.
  server.put("cgversion.xml", versionFile("9.9", "https://dorvane.com/"));
  for (const Case& c : cases) {
    app = nextRun();
    ScopedEnvironment at("CUTGRAPH_VERSION_FILE_URL", server.url(c.path).c_str());
    // The third case runs without the test authority, so the server's certificate cannot verify.
    ofGetURLFileLoader().setCertificateAuthorityFile(c.trustTestAuthority ? server.certificateAuthorityFile() : "");
    const std::string output = checkOnce();
    EXPECT_THAT(output, HasSubstr("No online version check file found!\n")) << c.what;
    EXPECT_THAT(output, Not(HasSubstr("Online version check file found."))) << c.what;
    EXPECT_THAT(output, HasSubstr(c.logHas)) << c.what;
    EXPECT_FALSE(app->newVersionAvailable) << c.what;
  }
}

TEST_F(VersionCheck, AnAddressThatIsNotHttpsOrEmptyFetchesNothing) {
  std::string plain = server.url("/cgversion.xml");
  // Only the scheme changes; host, port and path stay those of the running server, which does hold
  // the file.
  plain.replace(0, std::string("https").size(), "http");
  ScopedEnvironment http("CUTGRAPH_VERSION_FILE_URL", plain.c_str());
  server.put("cgversion.xml", versionFile("9.9", "https://dorvane.com/"));
  EXPECT_THAT(checkOnce(), HasSubstr("No online version check file found!\n"));
  EXPECT_FALSE(app->newVersionAvailable);

  ScopedEnvironment none("CUTGRAPH_VERSION_FILE_URL", "");
  // Nothing is fetched here, so no polling is needed; only what requestVersionFile writes is read.
  testing::internal::CaptureStdout();
  app->requestVersionFile();
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("the check for a newer version is skipped"));
}

TEST_F(VersionCheck, SetupEndsByRequestingTheVersionFile) {
  installDataFiles();
  server.put("cgversion.xml", versionFile("5.0", "https://dorvane.com/"));
  Delivered delivered;
  testing::internal::CaptureStdout();
  app->setup();
  // At most 6000 passes of 5 ms, about the same 30 seconds checkOnce allows.
  for (int i = 0; i < 6000 && delivered.count == 0; ++i) {
    ofGetURLFileLoader().deliverResponses();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The capture only keeps setup's writes off the test log; its text is not checked.
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(app->newVersionAvailable);
  EXPECT_EQ(app->latestVersion, "5.0");
  // This test ran setup itself, so it also calls exit as a quit would.
  app->exit();
}

// Pages go to a stand-in browser.
class Notice : public VersionCheck {
 protected:
  void SetUp() override {
    VersionCheck::SetUp();
    // Sets up the interface so each drawn frame can begin and end it.
    app->gui.setup(nullptr, true);
  }

  // The frame's interface as draw gives it: the setup wizard (a modal window like the one the wizard
  // draws, with one button that leaves it) before the notice.
  void drawFrame() {
    app->gui.begin();
    // On the splash the wizard is skipped, which lets the notice show alone there.
    if (app->wizardOpen && app->appState != ofApp::kSplashScreen) {
      ImGui::OpenPopup("Setup Wizard");
      if (ImGui::BeginPopupModal("Setup Wizard", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        if (ImGui::Button("Finish")) {
          app->wizardOpen = false;
          // wizardOpen is cleared as well, or the next frame's OpenPopup would show the wizard
          // again.
          ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
      }
    }
    // The notice is drawn after the wizard in the same frame; the wizard test expects it to stay
    // hidden while the wizard is open.
    if (app->newVersionAvailable) app->newVersionPopup();
    app->gui.end();
  }

  // Version 2.0 with this download address (as XML text) announced on the main screen, the wizard
  // closed, and drawn for two frames.
  void announceOnMainScreen(const std::string& url) {
    server.put("cgversion.xml", versionFile("2.0", url));
    // The wizard is closed and the main screen set before the check, so nothing holds the notice
    // back once the response is handled.
    app->wizardOpen = false;
    app->appState = ofApp::kMainScreen;
    checkOnce();
    driver.frame(2);
  }

  StandInBrowser browser;
  ImGuiDriver driver{[this] { drawFrame(); }};
};

TEST_F(Notice, DownloadNowOpensThePageAndEndsTheNotice) {
  // The address is XML text, so &amp; reaches the browser as a single &, as the expected address
  // shows.
  announceOnMainScreen("https://dorvane.com/cutgraph/download?from=1.0&amp;to=2.0");
  ASSERT_TRUE(ImGuiDriver::windowShown(kNotice));
  EXPECT_TRUE(driver.press(kNotice, {"Download now"}));
  EXPECT_EQ(browser.takeAddresses(), std::vector<std::string>{"https://dorvane.com/cutgraph/download?from=1.0&to=2.0"});
  EXPECT_FALSE(app->newVersionAvailable);
  driver.frame(2);
  // newVersionAvailable is now false, and the notice is drawn only while it is true.
  EXPECT_FALSE(ImGuiDriver::windowShown(kNotice)) << "the notice never returns in this run";
}

TEST_F(Notice, CloseEndsTheNoticeWithoutABrowser) {
  announceOnMainScreen("https://dorvane.com/");
  EXPECT_TRUE(driver.press(kNotice, {"Close"}));
  EXPECT_FALSE(app->newVersionAvailable);
  driver.frame(2);
  EXPECT_FALSE(ImGuiDriver::windowShown(kNotice));
  EXPECT_EQ(browser.takeAddresses(), std::vector<std::string>{}) << "Close opened the browser";
}

TEST_F(Notice, AnAddressThatCannotBeOpenedOffersNoDownload) {
  announceOnMainScreen("http://dorvane.com/download");
  ASSERT_TRUE(ImGuiDriver::windowShown(kNotice));
  // For an http address no download button is offered, so the press finds nothing; Close still
  // ends the notice.
  EXPECT_FALSE(driver.press(kNotice, {"Download now"}));
  EXPECT_TRUE(driver.press(kNotice, {"Close"}));
  EXPECT_FALSE(app->newVersionAvailable);
  EXPECT_EQ(browser.takeAddresses(), std::vector<std::string>{});
}

TEST_F(Notice, TheWizardAndTheNoticeShowOneAfterTheOther) {
  server.put("cgversion.xml", versionFile("2.0", "https://dorvane.com/"));
  app->wizardOpen = true;
  // The response arrives while the splash is shown and the wizard is pending.
  app->appState = ofApp::kSplashScreen;
  checkOnce();
  driver.frame(2);
  EXPECT_TRUE(ImGuiDriver::windowShown(kNotice)) << "over the splash, where the wizard is not drawn";

  // The splash ends with both pending: the wizard first, for as long as it is open.
  app->appState = ofApp::kMainScreen;
  // The notice is still pending; three frames give it the chance to show, and it must not while
  // the wizard is open.
  driver.frame(3);
  EXPECT_TRUE(ImGuiDriver::windowShown("Setup Wizard"));
  EXPECT_FALSE(ImGuiDriver::windowShown(kNotice));
  EXPECT_TRUE(driver.press("Setup Wizard", {"Finish"}));
  EXPECT_FALSE(app->wizardOpen);

  // With the wizard closed, the same pending notice shows without a new check.
  driver.frame(2);
  EXPECT_TRUE(ImGuiDriver::windowShown(kNotice)) << "the notice follows the wizard";
  EXPECT_TRUE(driver.press(kNotice, {"Close"}));
  EXPECT_FALSE(app->newVersionAvailable);
}

}  // namespace
