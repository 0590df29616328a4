/*
 * Runs https GETs on one worker thread started by the first queued request. loadAsync queues under
 * mutex_, run takes requests one at a time in order, fetch drives one libcurl transfer through the
 * shared multi handle, and finish puts the result on responses_ for deliverResponses to hand to
 * listeners on the main thread. stopping_, set by the destructor along with a multi-handle wakeup,
 * ends both run's wait and a running transfer.
 */
#include "ofURLFileLoader.h"

#include <curl/curl.h>

#include <cctype>

#include "ofAppRunner.h"
#include "ofStringUtils.h"

namespace {

constexpr int kMaxRedirects = 5;
// How long a connection may take to come up, within the request's time limit.
constexpr long kConnectTimeoutMs = 5000;

}  // namespace

bool ofIsHttpsAddress(const std::string& url) {
  static const std::string kScheme = "https://";
  if (url.size() <= kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
  }
  for (unsigned char c : url) {
    // Any byte up to space, such as a tab or newline, or DEL refuses the whole address; bytes
    // above 0x7f pass.
    if (c <= ' ' || c == 0x7f) return false;
  }
  return true;
}

namespace {

struct Body {
  std::string data;
  size_t limit = 0;
  bool tooLarge = false;
};

size_t keepBody(char* bytes, size_t size, size_t count, void* userdata) {
  Body& body = *static_cast<Body*>(userdata);
  const size_t length = size * count;
  // Checked before appending, so data never exceeds limit: with a 1048576 limit, 1048000 kept and
  // 1000 arriving, 1049000 stops the transfer. tooLarge lets fetch report the size instead of
  // libcurl's write error.
  if (body.data.size() + length > body.limit) {
    body.tooLarge = true;
    return 0;  // libcurl ends the transfer
  }
  body.data.append(bytes, length);
  return length;
}

// Every return path of fetch passes through the destructor, which removes the handle from the
// multi handle before cleaning it up, and only once it was added.
struct EasyHandle {
  explicit EasyHandle(CURLM* multi) : multi_(multi), easy(curl_easy_init()) {}
  ~EasyHandle() {
    if (added) curl_multi_remove_handle(multi_, easy);
    curl_easy_cleanup(easy);
  }
  EasyHandle(const EasyHandle&) = delete;
  EasyHandle& operator=(const EasyHandle&) = delete;
  CURLM* multi_;
  CURL* easy;
  bool added = false;
};

}  // namespace

ofURLFileLoader::ofURLFileLoader(Limits limits) : limits_(limits) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  multi_ = curl_multi_init();
}

ofURLFileLoader::~ofURLFileLoader() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  if (worker_.joinable()) worker_.join();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

int ofURLFileLoader::loadAsync(const std::string& url, const std::string& name) {
  // Refused requests still get an id and a response, but through responses_, so listeners hear of
  // them at the next deliverResponses, not during this call.
  ofHttpRequest request{url, name, ++nextId_};
  if (!ofIsHttpsAddress(url)) {
    ofHttpResponse refused;
    refused.request = request;
    refused.error = "refused: only https addresses without blanks are fetched";
    finish(std::move(refused));
    return request.id;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(request);
    if (!worker_.joinable()) worker_ = std::thread(&ofURLFileLoader::run, this);
  }
  wake_.notify_all();
  return request.id;
}

void ofURLFileLoader::deliverResponses() {
  std::vector<ofHttpResponse> finished;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Listeners run outside the lock, so one may call loadAsync, which locks mutex_, without
    // deadlock.
    finished.swap(responses_);
  }
  for (ofHttpResponse& response : finished) ofNotifyEvent(responseEvent_, response);
}

void ofURLFileLoader::setCertificateAuthorityFile(const std::string& pemPath) {
  std::lock_guard<std::mutex> lock(mutex_);
  certificateAuthorityFile_ = pemPath;
}

void ofURLFileLoader::finish(ofHttpResponse response) {
  std::lock_guard<std::mutex> lock(mutex_);
  responses_.push_back(std::move(response));
}

void ofURLFileLoader::run() {
  for (;;) {
    ofHttpRequest request;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !requests_.empty(); });
      // Requests still queued when stopping get no response.
      if (stopping_) return;
      request = requests_.front();
      requests_.pop_front();
    }
    finish(fetch(request));
  }
}

ofHttpResponse ofURLFileLoader::fetch(const ofHttpRequest& request) {
  ofHttpResponse response;
  response.request = request;
  CURLM* multi = static_cast<CURLM*>(multi_);
  EasyHandle handle(multi);
  CURL* easy = handle.easy;
  if (!easy) {
    response.error = "libcurl could not start a transfer";
    return response;
  }
  Body body;
  body.limit = limits_.maxBodyBytes;
  std::string certificateAuthorityFile;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Copied under the lock, so a later change of the file affects only later transfers.
    certificateAuthorityFile = certificateAuthorityFile_;
  }
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!certificateAuthorityFile.empty()) {
    curl_easy_setopt(easy, CURLOPT_CAINFO, certificateAuthorityFile.c_str());
    // Without a CA path only the file's authorities are trusted.
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
  }
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits_.timeout.count()));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
  // Refuses a body whose announced length is over the limit before it comes; keepBody catches
  // bodies with no announced length.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBodyBytes));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &keepBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // A name lookup runs on a resolver thread of libcurl's that nothing can interrupt, and by default
  // ending the transfer waits for it: a name server that never answers would hold the request past its
  // time limit and the program's quit for as long as the system's resolver retries. This leaves the
  // thread to finish by itself, freeing only its own data, so the transfer ends at once.
  curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);

  if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
    response.error = "libcurl could not start a transfer";
    return response;
  }
  handle.added = true;
  CURLcode result = CURLE_OK;
  bool done = false;
  while (!done) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) {
        response.error = "cancelled";
        return response;
      }
    }
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      response.error = "libcurl failed";
      return response;
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      // Only our handle's completion ends the loop; the stop flag is checked each round, and a
      // poll waits at most a second.
      if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
        result = message->data.result;
        done = true;
      }
    }
    // Sleeps until the transfer can go on, its time limit runs out or the loader stops.
    if (!done) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }

  if (body.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    response.error = "the body is larger than " + humanByteSize(limits_.maxBodyBytes);
  } else if (result != CURLE_OK) {
    response.error = curl_easy_strerror(result);
  } else {
    // A server error status such as 404 still arrives as CURLE_OK, so it is reported with its body
    // rather than as an error.
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    response.data = std::move(body.data);
  }
  return response;
}

ofURLFileLoader& ofGetURLFileLoader() {
  // Built on the first call; the lambda registers delivery with the main loop exactly once.
  static ofURLFileLoader loader;
  static const bool delivered = [] {
    ofSetURLResponseDelivery([] { loader.deliverResponses(); });
    return true;
  }();
  (void)delivered;
  return loader;
}

int ofLoadURLAsync(const std::string& url, const std::string& name) {
  return ofGetURLFileLoader().loadAsync(url, name);
}

ofEvent<ofHttpResponse>& ofURLResponseEvent() { return ofGetURLFileLoader().responseEvent(); }
