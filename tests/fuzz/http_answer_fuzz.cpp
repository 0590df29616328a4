// The version check's fetch as a web server can answer it: the program's URL loader asks an HTTPS
// server on 127.0.0.1 (its certificate signed by an authority made for the run), which answers every
// request with the input's bytes as they stand (status line, headers, body, cut anywhere; a redirect
// comes back to it) and closes. The response reaches the version check through the loader's event as it
// does in the program. Whatever the answer, a response comes within the loader's time limit; it either
// is the server's (a status, a body within the size limit, no error) or says why there is none (status
// -1, no body, an error); and the check announces only a newer version with one plain https address.
// The loader and the check run inside the loopback-only namespace (the application joins Link).
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "child_process.h"
#include "ofApp.h"
#include "ofEvents.h"
#include "ofURLFileLoader.h"
#include "version_verdict.h"

namespace {

constexpr std::chrono::milliseconds kLoaderTimeout{3000};
constexpr size_t kBodyLimit = 4096;
// The loader ends every request by its time limit; a response that takes much longer is a hang.
constexpr std::chrono::milliseconds kHangAfter = kLoaderTimeout + std::chrono::milliseconds(5000);

// Answers each connection with the current answer, then closes it. A client that stops reading only
// costs the connection: the socket's time limits end it.
class AnsweringServer {
 public:
  bool start(const std::string& certificate, const std::string& key) {
    context_ = SSL_CTX_new(TLS_server_method());
    if (!context_ || SSL_CTX_use_certificate_chain_file(context_, certificate.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context_, key.c_str(), SSL_FILETYPE_PEM) != 1) {
      return false;
    }
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return false;
    }
    port_ = ntohs(address.sin_port);
    std::thread(&AnsweringServer::serve, this).detach();
    return true;
  }

  int port() const { return port_; }

  void setAnswer(std::string answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answer_ = std::move(answer);
  }

 private:
  void serve() {
    for (;;) {
      const int connection = accept(listener_, nullptr, nullptr);
      if (connection < 0) continue;
      const timeval limit{2, 0};
      setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
      SSL* tls = SSL_new(context_);
      SSL_set_fd(tls, connection);
      if (SSL_accept(tls) == 1) {
        answer(tls);
        SSL_shutdown(tls);
      }
      SSL_free(tls);
      close(connection);
    }
  }

  void answer(SSL* tls) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const int read = SSL_read(tls, buffer, sizeof buffer);
      if (read <= 0) return;
      request.append(buffer, static_cast<size_t>(read));
    }
    std::string answer;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      answer = answer_;
    }
    if (!answer.empty()) SSL_write(tls, answer.data(), static_cast<int>(answer.size()));
  }

  SSL_CTX* context_ = nullptr;
  int listener_ = -1;
  int port_ = 0;
  std::mutex mutex_;
  std::string answer_;  // guarded by mutex_
};

struct ResponseCollector {
  void take(ofHttpResponse& response) { taken = response; }
  std::optional<ofHttpResponse> taken;
};

ofApp* app = nullptr;
ofURLFileLoader* loader = nullptr;
AnsweringServer* server = nullptr;
ResponseCollector collector;
std::string address;
std::ostringstream discarded;

}  // namespace

// An answer may redirect to any host name; the run looks none up (not even in a namespace without a
// network): only numeric addresses resolve, for the loader's resolver as for everyone in the process.
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result) {
  using Resolver = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
  static const auto resolve = reinterpret_cast<Resolver>(dlsym(RTLD_NEXT, "getaddrinfo"));
  addrinfo numeric{};
  if (hints) numeric = *hints;
  numeric.ai_flags |= AI_NUMERICHOST;
  return resolve(node, service, &numeric, result);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The server's writes to a client that has gone must not end the run.
  signal(SIGPIPE, SIG_IGN);
  // The check's console lines would cost more than the check itself.
  std::cout.rdbuf(discarded.rdbuf());
  char pattern[] = "/tmp/cutgraph-fuzz-http-XXXXXX";
  const std::string folder = mkdtemp(pattern);
  int status = -1;
  runForOutput({std::string(CUTGRAPH_TEST_SUPPORT_DIR) + "/make-test-ca", folder}, status);
  server = new AnsweringServer();
  if (status != 0 || !server->start(folder + "/server.pem", folder + "/server.key")) {
    std::cerr << "http_answer_fuzz: the HTTPS server did not start" << std::endl;
    std::abort();
  }
  address = "https://127.0.0.1:" + std::to_string(server->port()) + "/cgversion.xml";

  // The application leaves the framework's events when it goes, so it must go before they do.
  ofEvents();
  app = new ofApp();
  loader = new ofURLFileLoader(ofURLFileLoader::Limits{kLoaderTimeout, kBodyLimit});
  loader->setCertificateAuthorityFile(folder + "/ca.pem");
  ofAddListener(loader->responseEvent(), app, &ofApp::urlResponse);
  ofAddListener(loader->responseEvent(), &collector, &ResponseCollector::take);
  std::atexit([] {
    delete loader;
    delete app;
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  server->setAnswer(std::string(reinterpret_cast<const char*>(data), size));
  clearVersionVerdict(*app);
  collector.taken.reset();
  loader->loadAsync(address, "load");
  const auto deadline = std::chrono::steady_clock::now() + kHangAfter;
  while (!collector.taken) {
    if (std::chrono::steady_clock::now() > deadline) std::abort();  // no response: the loader hangs
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    loader->deliverResponses();
  }
  discarded.str("");

  const ofHttpResponse& response = *collector.taken;
  const bool answered = response.status != -1;
  if (answered != response.error.empty() || (!answered && !response.data.empty()) ||
      response.data.size() > kBodyLimit) {
    std::abort();
  }
  requireSoundVersionVerdict(*app, response.status);
  return 0;
}
