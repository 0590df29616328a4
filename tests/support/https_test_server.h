#pragma once
// An HTTPS server of one test on 127.0.0.1 (tests/support/https-test-server), with a certificate
// authority made for the test (tests/support/make-test-ca) that signed the server's certificate. It
// serves the files put into it; "/silent" is never answered. Stopped by its process id when the object
// goes, with its folder. Run the test inside tests/support/netns-run.

#include <memory>
#include <string>

#include "child_process.h"
#include "temporary_folder.h"

class HttpsTestServer {
 public:
  HttpsTestServer();
  ~HttpsTestServer();
  HttpsTestServer(const HttpsTestServer&) = delete;
  HttpsTestServer& operator=(const HttpsTestServer&) = delete;

  bool running() const { return port_ > 0; }
  // The certificate authority's certificate, for a client that is to trust the server.
  std::string certificateAuthorityFile() const { return folder_.file("ca.pem"); }
  // Serves `contents` as /name from now on.
  void put(const std::string& name, const std::string& contents) const;
  std::string url(const std::string& path) const;

 private:
  TemporaryFolder folder_;
  std::unique_ptr<ChildProcess> process_;
  int port_ = 0;
};
