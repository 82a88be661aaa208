#include "network/http/CurlHttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "base/Strings.h"
#include "network/http/DownloadFile.h"

namespace ludo::network::http {

struct CurlHttpClient::Callbacks {
  struct Entry {
    Done done;
    DownloadDone downloaded;
    std::function<void(std::uint64_t, std::uint64_t)> progress;
  };
  std::map<Id, Entry> pending;
  Id next_id = 1;
};

namespace {

using Clock = std::chrono::steady_clock;

// Progress reaches the main thread at most this often.
constexpr auto kProgressEvery = std::chrono::milliseconds(100);
// A download is read until the server closes, so a longer body than announced shows. A server
// that keeps the connection open after the last announced byte is taken at its word after this.
constexpr auto kQuietTail = std::chrono::seconds(2);
// A download that moves less than one byte a second for this long has stalled.
constexpr long kStalledSeconds = 30;

struct Transfer {
  HttpClient::Id id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  Request request;
  Response response;
  std::size_t answer_limit = 0;
  std::size_t header_limit = 0;
  std::size_t header_bytes = 0;
  std::string failure;  // why a callback of ours stopped the transfer

  // Downloads only.
  std::optional<DownloadFile> file;
  bool body_started = false;
  std::optional<Clock::time_point> complete_since;
  bool quiet_tail = false;
  Clock::time_point last_progress{};
  std::uint64_t reported = 0;  // the byte count of the last progress report
  std::function<void(std::uint64_t, std::uint64_t)> progress;  // posts to the main thread
};

// At most every kProgressEvery; `now` tells whether the interval has passed.
void ReportProgress(Transfer& transfer, Clock::time_point now) {
  if (!transfer.progress || now - transfer.last_progress < kProgressEvery) return;
  transfer.last_progress = now;
  transfer.reported = transfer.file->Received();
  transfer.progress(transfer.file->Received(), transfer.file->Announced());
}

long Status(CURL* easy) {
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

// Returning less than was handed to a callback makes libcurl end the transfer.
std::size_t Stop(Transfer& transfer, std::string why) {
  transfer.failure = std::move(why);
  return 0;
}

std::size_t OnAnswerBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  // libcurl hands over decoded bytes, so a compressed answer counts at its real size.
  if (transfer.response.body.size() + n > transfer.answer_limit) {
    return Stop(transfer, "the server's answer is larger than " + DescribeBytes(transfer.answer_limit));
  }
  transfer.response.body.append(data, n);
  return n;
}

std::size_t OnFileBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (!transfer.body_started) {
    transfer.body_started = true;
    // An error page is never written to the file.
    if (const long status = Status(transfer.easy); status != 200)
      return Stop(transfer, "HTTP " + std::to_string(status));
    if (auto announced = transfer.file->CheckAnnounced(); !announced)
      return Stop(transfer, announced.error().message);
  }
  if (auto appended = transfer.file->Append({data, n}); !appended)
    return Stop(transfer, appended.error().message);
  ReportProgress(transfer, Clock::now());
  return n;
}

std::optional<std::uint64_t> ParseLength(std::string_view value) {
  const std::string text = strings::Trim(value);
  std::uint64_t length = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), length);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return length;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  transfer.header_bytes += n;
  if (transfer.header_bytes > transfer.header_limit) {
    return Stop(transfer,
                "the server's answer headers are larger than " + DescribeBytes(transfer.header_limit));
  }
  if (!transfer.file) return n;
  const std::string_view line(data, n);
  if (line.starts_with("HTTP/")) {
    transfer.file->Announce(std::nullopt);  // a new answer after a redirect
    return n;
  }
  constexpr std::string_view kLength = "content-length:";
  if (line.size() > kLength.size() && strings::ToLower(line.substr(0, kLength.size())) == kLength) {
    const auto length = ParseLength(line.substr(kLength.size()));
    if (!length) return Stop(transfer, "the server announced an unreadable length");
    transfer.file->Announce(length);
  }
  return n;
}

// Called at least once a second while a download runs.
int OnDownloadTick(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& transfer = *static_cast<Transfer*>(user);
  // Bytes that arrived just after a report are reported here when the body then pauses, so the
  // shown progress never lags behind a stalled transfer.
  if (transfer.file->Received() != transfer.reported) ReportProgress(transfer, Clock::now());
  if (!transfer.file->Complete() || Status(transfer.easy) != 200) {
    transfer.complete_since.reset();
    return 0;
  }
  const auto now = Clock::now();
  if (!transfer.complete_since) transfer.complete_since = now;
  if (now - *transfer.complete_since < kQuietTail) return 0;
  transfer.quiet_tail = true;
  return 1;  // ends the transfer; counted as complete
}

struct GlobalInit {
  GlobalInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

}  // namespace

struct CurlHttpClient::Worker {
  // Hands an event to the main thread, where it meets the client's callbacks if they still exist.
  using Report = std::function<void(std::function<void(Callbacks&)>)>;

  Worker(ReadLimits limits, Report report) : limits_(limits), report_(std::move(report)) {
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

  void AddDownload(Id id, DownloadRequest request, bool with_progress) {
    request.progress = nullptr;  // the main thread's; reports go through `report_`
    {
      std::lock_guard lock(mutex_);
      incoming_downloads_.push_back({id, std::move(request), with_progress});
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
  struct IncomingDownload {
    Id id;
    DownloadRequest request;
    bool with_progress;
  };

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
    std::vector<IncomingDownload> downloads;
    std::vector<Id> cancelled;
    {
      std::lock_guard lock(mutex_);
      incoming.swap(incoming_);
      downloads.swap(incoming_downloads_);
      cancelled.swap(cancelled_);
    }
    for (auto& [id, request] : incoming) Begin(id, std::move(request));
    for (auto& download : downloads) BeginDownload(download);
    for (Id id : cancelled) {
      const auto it = active_.find(id);
      if (it == active_.end()) continue;
      Release(*it->second);
      active_.erase(it);
    }
  }

  std::unique_ptr<Transfer> Prepare(Id id, const std::string& url, double timeout_seconds) {
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->header_limit = limits_.header_bytes;
    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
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
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_seconds * 1000));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    return transfer;
  }

  void Begin(Id id, Request request) {
    auto transfer = Prepare(id, request.url, request.timeout_seconds);
    transfer->request = std::move(request);
    transfer->answer_limit = limits_.answer_bytes;
    CURL* easy = transfer->easy;
    const Request& r = transfer->request;
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnAnswerBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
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

  void BeginDownload(IncomingDownload& download) {
    const DownloadRequest& r = download.request;
    const std::uint64_t max_bytes =
        r.max_bytes != 0 ? std::min(r.max_bytes, limits_.download_bytes) : limits_.download_bytes;
    auto transfer = Prepare(download.id, r.url, r.timeout_seconds);
    transfer->file.emplace(r.path, max_bytes, std::to_string(download.id));
    if (auto opened = transfer->file->Open(); !opened) {
      Release(*transfer);
      Deliver(download.id, Result<Downloaded>(opened.error()));
      return;
    }
    if (download.with_progress) {
      transfer->progress = [this, id = download.id](std::uint64_t received, std::uint64_t announced) {
        report_([id, received, announced](Callbacks& callbacks) {
          const auto it = callbacks.pending.find(id);
          if (it != callbacks.pending.end() && it->second.progress) it->second.progress(received, announced);
        });
      };
    }
    CURL* easy = transfer->easy;
    // The bytes are stored as sent, so the announced length counts exactly what reaches the file.
    curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    // Read to the end of the connection, which the request asks the server to close, and compare
    // with the announced length ourselves: a body longer than announced is then seen instead of
    // cut off without a word. HTTP/1.1 keeps that framing plain.
    curl_easy_setopt(easy, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    transfer->headers = curl_slist_append(transfer->headers, "Connection: close");
    for (const auto& [name, value] : r.headers) {
      transfer->headers = curl_slist_append(transfer->headers, (name + ": " + value).c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    // A redirect is then an answer other than 200, and fails the download.
    if (!r.follow_redirects) curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kStalledSeconds);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnFileBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnDownloadTick);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
    curl_multi_add_handle(multi_, easy);
    active_[download.id] = std::move(transfer);
  }

  void CollectFinished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      Transfer* transfer = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfer));
      const Id id = transfer->id;
      // Released before the outcome is posted: by the time the caller hears of a failed
      // download, its temporary file is gone.
      if (transfer->file) {
        auto outcome = FinishDownload(*transfer, message->data.result);
        if (outcome && transfer->progress) transfer->progress(outcome->bytes, transfer->file->Announced());
        Release(*transfer);
        Deliver(id, std::move(outcome));
      } else {
        auto outcome = FinishAnswer(*transfer, message->data.result);
        Release(*transfer);
        Deliver(id, std::move(outcome));
      }
      active_.erase(id);
    }
  }

  static Result<Response> FinishAnswer(Transfer& transfer, CURLcode code) {
    if (!transfer.failure.empty()) return Fail(transfer.failure, static_cast<int>(code));
    if (code != CURLE_OK) return Fail(curl_easy_strerror(code), static_cast<int>(code));
    transfer.response.status = Status(transfer.easy);
    char* type = nullptr;
    curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_TYPE, &type);
    if (type) transfer.response.content_type = type;
    return std::move(transfer.response);
  }

  static Result<Downloaded> FinishDownload(Transfer& transfer, CURLcode code) {
    DownloadFile& file = *transfer.file;
    if (!transfer.failure.empty()) return Fail(transfer.failure, static_cast<int>(code));
    const bool ended = code == CURLE_OK || (code == CURLE_ABORTED_BY_CALLBACK && transfer.quiet_tail);
    if (!ended) return Fail(file.Stopped(curl_easy_strerror(code)), static_cast<int>(code));
    if (const long status = Status(transfer.easy); status != 200)
      return Fail("HTTP " + std::to_string(status));
    return file.Commit();
  }

  template <class Outcome>
  void Deliver(Id id, Outcome outcome) {
    report_([id, outcome = std::move(outcome)](Callbacks& callbacks) mutable {
      const auto it = callbacks.pending.find(id);
      if (it == callbacks.pending.end()) return;  // cancelled meanwhile
      auto entry = std::move(it->second);
      callbacks.pending.erase(it);
      if constexpr (std::is_same_v<Outcome, Result<Response>>) {
        if (entry.done) entry.done(std::move(outcome));
      } else {
        if (entry.downloaded) entry.downloaded(std::move(outcome));
      }
    });
  }

  void Release(Transfer& transfer) {
    if (transfer.easy) {
      curl_multi_remove_handle(multi_, transfer.easy);
      curl_easy_cleanup(transfer.easy);
    }
    curl_slist_free_all(transfer.headers);
    transfer.easy = nullptr;
    transfer.headers = nullptr;
    transfer.file.reset();  // removes a file that was not completed
  }

  ReadLimits limits_;
  Report report_;
  CURLM* multi_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::pair<Id, Request>> incoming_;
  std::vector<IncomingDownload> incoming_downloads_;
  std::vector<Id> cancelled_;
  std::map<Id, std::unique_ptr<Transfer>> active_;  // worker thread only
};

CurlHttpClient::CurlHttpClient(PostToMain post, ReadLimits limits)
    : post_(std::move(post)), callbacks_(std::make_shared<Callbacks>()) {
  std::weak_ptr<Callbacks> weak = callbacks_;
  PostToMain post_copy = post_;
  worker_ = std::make_unique<Worker>(limits, [weak, post_copy](std::function<void(Callbacks&)> event) {
    post_copy([weak, event = std::move(event)] {
      if (auto callbacks = weak.lock()) event(*callbacks);
    });
  });
}

CurlHttpClient::~CurlHttpClient() {
  worker_.reset();
  callbacks_.reset();
}

HttpClient::Id CurlHttpClient::Send(Request request, Done done) {
  const Id id = callbacks_->next_id++;
  callbacks_->pending[id].done = std::move(done);
  worker_->Add(id, std::move(request));
  return id;
}

HttpClient::Id CurlHttpClient::Download(DownloadRequest request, DownloadDone done) {
  const Id id = callbacks_->next_id++;
  auto& entry = callbacks_->pending[id];
  entry.downloaded = std::move(done);
  entry.progress = std::move(request.progress);
  worker_->AddDownload(id, std::move(request), static_cast<bool>(entry.progress));
  return id;
}

void CurlHttpClient::Cancel(Id id) {
  if (callbacks_->pending.erase(id) > 0) worker_->Remove(id);
}

}  // namespace ludo::network::http
