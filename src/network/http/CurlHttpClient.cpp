#include "network/http/CurlHttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace ludo::network::http {

struct CurlHttpClient::Callbacks {
  std::map<Id, Done> pending;
  Id next_id = 1;
};

namespace {

struct Transfer {
  HttpClient::Id id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  Request request;
  Response response;
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  transfer->response.body.append(data, size * count);
  return size * count;
}

struct GlobalInit {
  GlobalInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

}  // namespace

struct CurlHttpClient::Worker {
  explicit Worker(std::function<void(Id, Result<Response>)> finished) : finished_(std::move(finished)) {
    static GlobalInit init;
    multi_ = curl_multi_init();
    thread_ = std::thread([this] { Run(); });
  }

  ~Worker() {
    stop_ = true;
    curl_multi_wakeup(multi_);
    thread_.join();
    for (auto& [id, transfer] : active_) Release(*transfer);
    curl_multi_cleanup(multi_);
  }

  void Add(Id id, Request request) {
    {
      std::lock_guard lock(mutex_);
      incoming_.push_back({id, std::move(request)});
    }
    curl_multi_wakeup(multi_);
  }

  void Remove(Id id) {
    {
      std::lock_guard lock(mutex_);
      cancelled_.push_back(id);
    }
    curl_multi_wakeup(multi_);
  }

 private:
  void Run() {
    while (!stop_) {
      TakeIncoming();
      int running = 0;
      curl_multi_perform(multi_, &running);
      CollectFinished();
      curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
  }

  void TakeIncoming() {
    std::vector<std::pair<Id, Request>> incoming;
    std::vector<Id> cancelled;
    {
      std::lock_guard lock(mutex_);
      incoming.swap(incoming_);
      cancelled.swap(cancelled_);
    }
    for (auto& [id, request] : incoming) Begin(id, std::move(request));
    for (Id id : cancelled) {
      const auto it = active_.find(id);
      if (it == active_.end()) continue;
      Release(*it->second);
      active_.erase(it);
    }
  }

  void Begin(Id id, Request request) {
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->request = std::move(request);
    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    const Request& r = transfer->request;
    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // A private deployment (or a test) names the authority it trusts in SSL_CERT_FILE, which the
    // WebSocket transport's OpenSSL reads by itself; curl keeps its own bundle unless told.
    if (const char* authority = std::getenv("SSL_CERT_FILE"); authority && *authority)
      curl_easy_setopt(easy, CURLOPT_CAINFO, authority);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, 10000L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeout_seconds * 1000));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    if (r.method == "POST") {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.c_str());
    }
    // Answers are never cached: every request reaches the server.
    transfer->headers = curl_slist_append(transfer->headers, "Cache-Control: no-cache");
    for (const auto& [name, value] : r.headers) {
      transfer->headers = curl_slist_append(transfer->headers, (name + ": " + value).c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    curl_multi_add_handle(multi_, easy);
    active_[id] = std::move(transfer);
  }

  void CollectFinished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      Transfer* transfer = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfer));
      const CURLcode code = message->data.result;
      const Id id = transfer->id;
      if (code == CURLE_OK) {
        curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &transfer->response.status);
        char* type = nullptr;
        curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_TYPE, &type);
        if (type) transfer->response.content_type = type;
        finished_(id, std::move(transfer->response));
      } else {
        finished_(id, Fail(curl_easy_strerror(code), static_cast<int>(code)));
      }
      Release(*transfer);
      active_.erase(id);
    }
  }

  void Release(Transfer& transfer) {
    curl_multi_remove_handle(multi_, transfer.easy);
    curl_easy_cleanup(transfer.easy);
    curl_slist_free_all(transfer.headers);
    transfer.easy = nullptr;
    transfer.headers = nullptr;
  }

  std::function<void(Id, Result<Response>)> finished_;
  CURLM* multi_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::pair<Id, Request>> incoming_;
  std::vector<Id> cancelled_;
  std::map<Id, std::unique_ptr<Transfer>> active_;  // worker thread only
};

CurlHttpClient::CurlHttpClient(PostToMain post)
    : post_(std::move(post)), callbacks_(std::make_shared<Callbacks>()) {
  std::weak_ptr<Callbacks> weak = callbacks_;
  PostToMain post_copy = post_;
  worker_ = std::make_unique<Worker>([weak, post_copy](Id id, Result<Response> result) {
    post_copy([weak, id, result = std::move(result)]() mutable {
      auto callbacks = weak.lock();
      if (!callbacks) return;
      const auto it = callbacks->pending.find(id);
      if (it == callbacks->pending.end()) return;  // cancelled meanwhile
      Done done = std::move(it->second);
      callbacks->pending.erase(it);
      if (done) done(std::move(result));
    });
  });
}

CurlHttpClient::~CurlHttpClient() {
  worker_.reset();
  callbacks_.reset();
}

HttpClient::Id CurlHttpClient::Send(Request request, Done done) {
  const Id id = callbacks_->next_id++;
  callbacks_->pending[id] = std::move(done);
  worker_->Add(id, std::move(request));
  return id;
}

void CurlHttpClient::Cancel(Id id) {
  if (callbacks_->pending.erase(id) > 0) worker_->Remove(id);
}

}  // namespace ludo::network::http
