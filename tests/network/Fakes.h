/*
 * Lets a test play the clock and the network by hand. Timers wait in a map until Advance reaches
 * them, HTTP requests wait in a queue until Answer picks them, and a transport holds its handlers
 * until the test opens it, refuses it or feeds it. Timer and answer callbacks are taken out of
 * their container before they run, because they may add or cancel entries in it. Transports write
 * to a shared log and to a pointer owned by the test, which must outlive them.
 */
#pragma once
// Stand-ins for the main loop's timers, the HTTP client and transports, so the connection code
// runs in virtual time against scripted answers.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "network/MainThread.h"
#include "network/http/HttpClient.h"
#include "network/hub/Transport.h"

namespace ludo::network::testing {

class ManualTimers final : public Timers {
 public:
  Id After(double seconds, std::function<void()> fn) override {
    const Id id = next_++;
    // The key is due time, then id, so timers due at the same moment run in the order they were
    // set. A negative delay counts as zero.
    due_.emplace(std::make_pair(now_ + std::max(0.0, seconds), id), std::move(fn));
    return id;
  }
  void Cancel(Id id) override {
    // The map is sorted by time, so an id has to be searched for. An id that has already run or
    // was never given out is ignored.
    for (auto it = due_.begin(); it != due_.end(); ++it) {
      if (it->first.second == id) {
        due_.erase(it);
        return;
      }
    }
  }
  double Now() const override { return now_; }

  // Moves time forward, running every timer that falls due on the way, in order.
  void Advance(double seconds) {
    const double end = now_ + seconds;
    // The first entry is looked up afresh each round, so a timer set by a callback still runs if
    // it falls due: a one-second timer that re-arms itself runs three times in Advance(3). The
    // small margin absorbs rounding, as ten steps of 0.1 add up to slightly less than 1.
    while (!due_.empty() && due_.begin()->first.first <= end + 1e-9) {
      auto it = due_.begin();
      // The clock stands at the timer's own due time while its callback runs, so a delay set there
      // counts from that moment and not from the end.
      now_ = std::max(now_, it->first.first);
      auto fn = std::move(it->second);
      due_.erase(it);
      fn();
    }
    now_ = end;
  }
  void RunDue() { Advance(0); }

 private:
  double now_ = 0;
  Id next_ = 1;
  std::map<std::pair<double, Id>, std::function<void()>> due_;
};

// Records every request; the test answers them when it likes.
class FakeHttp final : public http::HttpClient {
 public:
  struct Pending {
    Id id;
    http::Request request;
    Done done;
  };

  Id Send(http::Request request, Done done) override {
    const Id id = next_++;
    pending.push_back({id, std::move(request), std::move(done)});
    // This copy stays after the request is answered or cancelled, so CountSent covers the whole
    // history while Has sees only what is open.
    sent.push_back(pending.back().request);
    return id;
  }
  Id Download(http::DownloadRequest request, DownloadDone done) override {
    // Downloads draw from the same counter as requests, so an id belongs to one list only and
    // Cancel can search both.
    downloads.push_back({next_, std::move(request), std::move(done)});
    return next_++;
  }
  void Cancel(Id id) override {
    for (auto it = pending.begin(); it != pending.end(); ++it) {
      if (it->id == id) {
        pending.erase(it);
        return;
      }
    }
    std::erase_if(downloads, [id](const PendingDownload& d) { return d.id == id; });
  }

  // Answers the oldest pending request whose address contains `part`; false when there is none.
  bool Answer(const std::string& part, Result<http::Response> answer) {
    for (auto it = pending.begin(); it != pending.end(); ++it) {
      if (it->request.url.find(part) == std::string::npos) continue;
      // Moved out and erased first: the callback may send the next request, and changing the queue
      // would invalidate the iterator.
      Done done = std::move(it->done);
      pending.erase(it);
      done(std::move(answer));
      return true;
    }
    return false;
  }
  bool Answer(const std::string& part, long status, std::string body) {
    return Answer(part, http::Response{status, std::move(body), "application/json"});
  }
  bool Has(const std::string& part) const {
    for (const auto& p : pending) {
      if (p.request.url.find(part) != std::string::npos) return true;
    }
    return false;
  }
  int CountSent(const std::string& part) const {
    int n = 0;
    for (const auto& r : sent) n += r.url.find(part) != std::string::npos;
    return n;
  }

  struct PendingDownload {
    Id id;
    http::DownloadRequest request;
    DownloadDone done;
  };

  std::deque<Pending> pending;
  std::vector<http::Request> sent;
  std::vector<PendingDownload> downloads;

 private:
  Id next_ = 1;
};

// A transport whose every step the test performs by hand.
class ScriptedTransport final : public hub::Transport {
 public:
  struct Log {
    std::vector<hub::TransportRequest> starts;
    std::vector<std::string> names;
    std::vector<std::string> sent;
    int stops = 0;
  };

  ScriptedTransport(std::string name, std::shared_ptr<Log> log, ScriptedTransport** current)
      : name_(std::move(name)), log_(std::move(log)), current_(current) {}
  ~ScriptedTransport() override {
    // Leaves the pointer alone when a newer transport has already taken it over.
    if (*current_ == this) *current_ = nullptr;
  }

  std::string_view Name() const override { return name_; }
  bool SupportsKeepAlive() const override { return name_ != "longPolling"; }
  void Start(hub::TransportRequest request, hub::TransportHandlers handlers,
             std::function<void(Result<void>)> opened) override {
    log_->starts.push_back(request);
    log_->names.push_back(name_);
    handlers_ = std::move(handlers);
    opened_ = std::move(opened);
    *current_ = this;
  }
  void Send(std::string payload, std::function<void(Result<void>)> done) override {
    log_->sent.push_back(std::move(payload));
    // Reports success before Send returns; a test cannot make a send fail here.
    if (done) done(Ok());
  }
  void Stop() override {
    ++log_->stops;
    // From here on Receive and Lose do nothing, as with a closed socket. The stop counter lies in
    // the log and adds up over all transports sharing it.
    stopped_ = true;
  }

  void Open() { Finish(Ok()); }
  void Refuse(const std::string& why) { Finish(Fail(why)); }
  void Receive(const std::string& text) {
    if (!stopped_ && handlers_.on_message) handlers_.on_message(text);
  }
  void Lose(const std::string& why) {
    if (!stopped_ && handlers_.on_lost) handlers_.on_lost(why);
  }
  bool stopped() const { return stopped_; }

 private:
  void Finish(Result<void> result) {
    if (auto opened = std::move(opened_)) {
      // A moved-from function has no guaranteed state, so it is emptied explicitly. This makes the
      // outcome one-time: an Open after a Refuse does nothing.
      opened_ = nullptr;
      opened(std::move(result));
    }
  }
  std::string name_;
  std::shared_ptr<Log> log_;
  ScriptedTransport** current_;
  hub::TransportHandlers handlers_;
  std::function<void(Result<void>)> opened_;
  bool stopped_ = false;
};

}  // namespace ludo::network::testing
