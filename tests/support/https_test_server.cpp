/*
 * Makes a certificate authority and server certificate in a temporary folder with a helper script,
 * then starts the server script on them with a document root and a port file. The constructor
 * waits up to 20 seconds for the port to appear; a port of 0 means not running. put writes files
 * into the root, and url builds addresses on 127.0.0.1.
 */
#include "https_test_server.h"

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

const std::string kSupportDir = CUTGRAPH_TEST_SUPPORT_DIR;
constexpr auto kStartTimeout = std::chrono::seconds(20);

}  // namespace

HttpsTestServer::HttpsTestServer() {
  int status = -1;
  runForOutput({kSupportDir + "/make-test-ca", folder_.path()}, status);
  // Any non-zero status, including -1 after a hang or a failed start, leaves port_ at 0.
  if (status != 0) return;
  const std::string portFile = folder_.file("port");
  process_ = std::make_unique<ChildProcess>(std::vector<std::string>{
      kSupportDir + "/https-test-server", folder_.file("server.pem"), folder_.file("server.key"), folder_.file("root"),
      portFile});
  std::filesystem::create_directory(folder_.file("root"));
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  // A failed spawn has pid -1 and skips the wait.
  while (process_->pid() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(portFile);
    // A missing, empty or partly written file fails the read and is retried after 20 ms.
    if (in >> port_) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  port_ = 0;
}

HttpsTestServer::~HttpsTestServer() {
  // Stops the server through ChildProcess's destructor before the folder it serves from is
  // removed.
  process_.reset();
}

void HttpsTestServer::put(const std::string& name, const std::string& contents) const {
  // Binary mode writes the bytes as given.
  std::ofstream(folder_.file("root/" + name), std::ios::binary) << contents;
}

std::string HttpsTestServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}
