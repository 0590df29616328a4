#pragma once
// Fetching a small file from a web server without holding up the frame: libcurl on a worker thread of
// the loader, answers handed to the main loop and delivered to listeners on the main thread.
//
// Only https addresses are fetched (redirects too), the server's certificate is verified against the
// system's certificate authorities, a request ends after a time limit, and a body larger than the size
// limit is not kept. Any of these, and every failure to reach the server, gives a response with status
// -1 and `error` saying why; an answer of the server gives its HTTP status and body.
//
// The worker never outlives its loader: destruction cancels the request that runs (at once, also while
// a server or the name server keeps silent) and joins the worker. A name lookup left unfinished goes on
// in libcurl's resolver thread, which then touches only its own data and ends by itself. The worker only fetches; it never calls a listener or
// logs, so it touches nothing but the loader's own queues.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ofEvent.h"

struct ofHttpRequest {
  std::string url;
  std::string name;
  int id = 0;
};

class ofHttpResponse {
 public:
  ofHttpRequest request;
  int status = -1;    // the server's HTTP status; -1 when no answer was taken
  std::string error;  // why no answer was taken; empty otherwise
  std::string data;   // the body
};

class ofURLFileLoader {
 public:
  struct Limits {
    std::chrono::milliseconds timeout{10000};  // from the start of a request to its last byte
    size_t maxBodyBytes = 1 << 20;
  };

  explicit ofURLFileLoader(Limits limits);
  ofURLFileLoader() : ofURLFileLoader(Limits{}) {}
  ~ofURLFileLoader();
  ofURLFileLoader(const ofURLFileLoader&) = delete;
  ofURLFileLoader& operator=(const ofURLFileLoader&) = delete;

  // Main thread. Queues a GET of the address and returns the request's id; its response arrives
  // through deliverResponses. An address that is not https is refused at once (its response says so).
  int loadAsync(const std::string& url, const std::string& name);
  // Main thread: each response finished since the last call, in order, to the listeners of
  // responseEvent.
  void deliverResponses();
  ofEvent<ofHttpResponse>& responseEvent() { return responseEvent_; }

  // Tests only: trust the certificate authorities in this PEM file instead of the system's, so a test
  // server on 127.0.0.1 with a certificate made for the test can be verified. Verification stays on;
  // the program never calls this, so nothing from outside can change what it trusts.
  void setCertificateAuthorityFile(const std::string& pemPath);

 private:
  void run();
  ofHttpResponse fetch(const ofHttpRequest& request);
  void finish(ofHttpResponse response);

  const Limits limits_;
  void* multi_;  // libcurl's multi handle, so a waiting transfer can be woken to stop
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<ofHttpRequest> requests_;        // guarded by mutex_
  std::vector<ofHttpResponse> responses_;     // guarded by mutex_
  std::string certificateAuthorityFile_;      // guarded by mutex_
  bool stopping_ = false;                     // guarded by mutex_
  int nextId_ = 0;                            // main thread only
  ofEvent<ofHttpResponse> responseEvent_;
  std::thread worker_;  // started by the first request
};

// An https address without blanks or control characters: what the loader fetches.
bool ofIsHttpsAddress(const std::string& url);

// The program's loader, made by the first request; its responses are delivered once a frame by the
// main loop, between update and draw.
ofURLFileLoader& ofGetURLFileLoader();
int ofLoadURLAsync(const std::string& url, const std::string& name = "");
ofEvent<ofHttpResponse>& ofURLResponseEvent();
