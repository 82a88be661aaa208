/*
 * Builds the whole server inside one Impl and runs its shared state on a single hub thread. Start
 * wires the parts on the caller's thread in the order they depend on each other, restores
 * unfinished matches, binds the listener and only then starts the threads. From then on, callbacks
 * between the parts run on the hub's io_context, and work from elsewhere reaches it by
 * boost::asio::post, which is what spares the shared state its locks. Stop posts the closing steps
 * to the same loop, waits a bounded time, joins the thread and then destroys the Impl.
 */
#include <utility>

#include "server/Server.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <pthread.h>

#include <future>
#include <thread>

#include "base/Log.h"
#include "base/Paths.h"
#include "server/api/HttpApi.h"
#include "server/hub/EndpointOutlet.h"
#include "server/hub/EventHub.h"
#include "server/net/HttpServer.h"
#include "server/net/SocketThreads.h"
#include "server/referee/MatchResume.h"
#include "server/referee/RefereeWiring.h"
#include "server/referee/SqlMatchJournal.h"
#include "server/rooms/Rooms.h"
#include "server/services/AccountService.h"
#include "server/services/AdminRequests.h"
#include "server/services/ContentService.h"
#include "server/services/Outbox.h"
#include "server/services/PaymentGateway.h"
#include "server/services/WalletService.h"
#include "server/services/ProcedureRegistry.h"
#include "server/services/TableService.h"
#include "server/store/DatabaseWorker.h"
#include "server/util/KeyFile.h"
#include "server/util/LogLimiter.h"
#include "server/util/WorkPool.h"

namespace ludo::server {

// Members are destroyed in reverse order, so each may still use those declared above it while it
// goes away; keep this in mind before moving one. The callbacks set up in Start hold a plain
// reference to this object, so it has to stay at one heap address until the threads have ended.
struct Server::Impl {
  ServerOptions options;
  // The sockets' threads; their contexts outlive the hub's, whose unfinished work may hold sockets.
  std::unique_ptr<SocketThreads> sockets;
  // The hub thread: the hub, the rooms, the procedures and the HTTP API, free of locks.
  boost::asio::io_context io;
  LogLimiter store_errors{std::chrono::minutes(1), 10};  // used on the database thread only
  std::unique_ptr<DatabaseWorker> database;  // before everything that queues work on it
  std::unique_ptr<SqlMatchJournal> matches;  // the stored matches, on the database
  std::shared_ptr<MatchJournal> journal;     // outlives the rooms' referees
  std::unique_ptr<WorkPool> slow;
  std::unique_ptr<FileOutbox> outbox;
  std::unique_ptr<HubEndpoint> endpoint;
  std::unique_ptr<EndpointOutlet> outlet;
  std::unique_ptr<Rooms> rooms;
  std::unique_ptr<RoomCodeGuard> room_codes;  // before the hub and the tables, which use it
  std::unique_ptr<EventHub> hub;
  std::unique_ptr<Services> services;
  ProcedureRegistry procedures;
  std::unique_ptr<AccountService> accounts;
  std::unique_ptr<TableService> tables;
  std::unique_ptr<ContentService> content;
  std::unique_ptr<AdminRequests> admin_requests;
  SandboxGateway payments;
  std::unique_ptr<WalletService> wallet;
  std::unique_ptr<HttpApi> api;
  std::unique_ptr<HttpServer> http;
  std::unique_ptr<boost::asio::steady_timer> ticker;
  std::unique_ptr<boost::asio::steady_timer> waker;  // the room plug-ins' next wake-up
  // The time the waker is set for; ArmWaker compares new requests with it. Reset when that wake-up
  // fires.
  std::optional<RoomClock::time_point> waker_at;
  bool stopping = false;  // no wake-up is set once the server is stopping
  std::thread thread;
  // It is also set after an exception has ended the loop, so Stop need not wait out its deadline
  // then.
  std::promise<void> finished;  // set when the loop has run out of work
  std::uint16_t port = 0;

  // Sets itself again from its own handler, so one tick is pending at a time. The second is
  // counted from the end of the previous tick's work, so slow ticks are not made up for. A
  // cancelled wait arrives with an error and ends the chain.
  void ScheduleTick() {
    ticker->expires_after(std::chrono::seconds(1));
    ticker->async_wait([this](const boost::system::error_code& ec) {
      if (ec) return;
      endpoint->Tick();
      hub->Tick();
      ScheduleTick();
    });
  }

  // Keeps a single wait, for the earliest time asked for. With the waker set for 10 s, a request
  // for 12 s returns at once, while one for 7 s moves the timer: expires_at cancels the old wait,
  // whose handler sees an error and leaves waker_at at 7 s. The 12 s request isn't stored here;
  // after each firing the next time is asked from the hub.
  void ArmWaker(RoomClock::time_point at) {
    if (stopping || (waker_at && *waker_at <= at)) return;
    waker_at = at;
    waker->expires_at(at);
    waker->async_wait([this](const boost::system::error_code& ec) {
      if (ec) return;  // set again for an earlier time, or stopped
      // Cleared before the plug-ins run: they may ask for a new wake-up, and ArmWaker would refuse
      // a later time while the one just passed was still noted here.
      waker_at.reset();
      hub->FireWakeUps();
      if (auto next = hub->NextWake()) ArmWaker(*next);
    });
  }
};

Server::Server() = default;
Server::~Server() { Stop(); }

MatchJournal* Server::match_journal() { return impl_ ? impl_->matches.get() : nullptr; }

bool Server::running() const { return impl_ != nullptr; }
std::uint16_t Server::port() const { return impl_ ? impl_->port : 0; }

// impl_ is set in the last step, so every early return destroys the half-built Impl and leaves the
// server not running, free to be started again.
Result<std::uint16_t> Server::Start(ServerOptions options) {
  if (impl_) return Fail("the server is already running");
  auto impl = std::make_unique<Impl>();
  if (options.data_dir.empty()) return Fail("no data folder given");
  if (!paths::EnsurePrivateDir(options.data_dir)) return Fail("cannot create the data folder " + options.data_dir.string());
  // After this block options.key is filled, which the hub relies on when it dereferences it below.
  // Only the default hub.key may be created; a key file named by the operator must already exist.
  if (!options.key) {
    auto key = options.key_file.empty() ? LoadOrMakeKeyFile(options.data_dir / "hub.key") : envelope::Key::FromFile(options.key_file);
    if (!key) return key.error();
    options.key = *key;
  }
  // Filled in once here, so the services can call the clock without testing for an empty function.
  if (!options.wall_clock)
    options.wall_clock = [] { return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count(); };
  auto database = Database::Open(options.data_dir / "ludo-server.db", options.database_busy_timeout);
  if (!database) return database.error();
  // The options are moved from here, so everything below reads s.options.
  impl->options = std::move(options);
  Impl& s = *impl;
  // Finished work comes back through this function, which posts it to the hub's loop instead of
  // running it on the database thread. Anything posted before the loop starts waits in its queue.
  s.database = std::make_unique<DatabaseWorker>(std::move(*database),
                                                [&s](DatabaseWorker::Task task) { boost::asio::post(s.io, std::move(task)); });

  s.slow = std::make_unique<WorkPool>(2, [&s](WorkPool::Task task) { boost::asio::post(s.io, std::move(task)); });
  s.outbox = std::make_unique<FileOutbox>(s.options.data_dir / "outbox.jsonl");

  auto now = [] { return Clock::now(); };
  s.endpoint = std::make_unique<HubEndpoint>("/signalr", s.options.timings, now, s.options.hub_limits);
  // Matches are kept in the database unless a test hands in a journal of its own.
  s.matches = std::make_unique<SqlMatchJournal>(*s.database, s.options.wall_clock, [&s](const MatchStart& start) {
    // Runs when a match is recorded, not here: s.rooms is still null at this point and is built
    // further down. A room that can't be found gives default facts.
    MatchRoom facts;
    if (const Room* room = s.rooms->Find(start.lobby_id, start.room_id))
      facts = MatchRoom{room->plugin_name, room->is_public, room->options.PlayerTtl, room->options.EmptyRoomTtl,
                        room->creator};
    return facts;
  });
  // A journal from the options is shared with its owner. Otherwise the shared_ptr is made from an
  // empty owner and a raw pointer, so it never deletes the journal, which stays owned by
  // s.matches.
  s.journal = s.options.match_journal ? s.options.match_journal
                                      : std::shared_ptr<MatchJournal>(std::shared_ptr<void>{}, s.matches.get());
  RoomPluginFactory plugins = s.options.room_plugins;
  MatchResumer resume = s.options.resume_match;
  // The built-in referee is used only when the host gave no plug-ins, and even then a resume
  // function from the host is kept. With the host's own plug-ins and no resume function, resume
  // stays empty.
  if (!plugins) {
    RefereeServices referee = RefereeServicesFor(s.options.settings, *s.journal, *s.database, s.options.wall_clock);
    plugins = RefereeRooms(referee);
    if (!resume) {
      resume = [referee, now](const StoredMatch& stored) -> std::unique_ptr<RoomPlugin> {
        return ResumeOrRefund(referee, stored, now());
      };
    }
  }
  s.rooms = std::make_unique<Rooms>(std::move(plugins), s.options.settings.max_rooms_per_user);
  // Matches that were running when the server stopped get their rooms back before anyone connects.
  const std::vector<UnfinishedMatch> unfinished = s.matches->UnfinishedWithRooms();
  ResumeMatches(*s.rooms, unfinished, resume, *s.matches, now());
  // What a turn of the loop queues for a connection goes out in one frame at the end of the turn.
  // Each socket thread with something to write is woken once for all of it.
  s.endpoint->DeferFlushes([&s](std::function<void()> flush) {
    boost::asio::post(s.io, [flush = std::move(flush)] {
      Mailbox::Batch batch;
      flush();
    });
  });
  s.outlet = std::make_unique<EndpointOutlet>(*s.endpoint, "Event");
  s.room_codes = std::make_unique<RoomCodeGuard>(now);
  s.hub = std::make_unique<EventHub>(*s.options.key, *s.rooms, *s.outlet, now);
  s.hub->room_codes = s.room_codes.get();
  s.waker = std::make_unique<boost::asio::steady_timer>(s.io);
  // Set after the waker exists, because ArmWaker uses it, and before the resumed rooms are woken,
  // so that times they ask for reach the timer.
  s.hub->on_wake_scheduled = [&s](RoomClock::time_point at) { s.ArmWaker(at); };
  // Resumed matches start their timers again.
  for (const UnfinishedMatch& u : unfinished) s.hub->Wake(u.match.start.lobby_id, u.match.start.room_id);
  // The task copies the actor's texts, since it runs later on another thread. Missing ones are
  // recorded as empty texts.
  s.hub->on_user_connected = [&s](const records::Actor& actor) {
    // Recorded on the database thread: the hub answers at once whatever the database is doing.
    const bool queued = s.database->Run([&s, user = actor.UserId.value_or(""), ip = actor.IpAddress.value_or(""),
                                         device = actor.DeviceId.value_or("")](Database& db) {
      if (auto stored = db.RecordUser(user, ip, device); !stored) s.store_errors.Error("server: {}", stored.error().message);
      return DatabaseWorker::Answer{};
    });
    if (!queued) log::Debug("server: the database queue is full; a user record was not written");
  };
  // Asked for by the hub from inside a call, so it runs after the call has returned.
  s.hub->close_connection = [&s](const std::string& id) { boost::asio::post(s.io, [&s, id] { s.endpoint->End(id); }); };
  s.services = std::make_unique<Services>(
      Services{s.options.settings, *s.database, *s.outbox, *s.hub, *s.slow, s.options.wall_clock});
  s.accounts = std::make_unique<AccountService>(*s.services);
  s.accounts->Register(s.procedures);
  s.tables = std::make_unique<TableService>(*s.services, *s.rooms, s.room_codes.get());
  s.tables->Register(s.procedures);
  // s.api is built further down, so its base address is looked up at each call. That also picks up
  // the listen address, which is known only after binding.
  s.content = std::make_unique<ContentService>(
      *s.services, [&s] { return s.api->PublicBase(); },
      [&s](const std::string& connection, const std::string& method, ProcedureAnswer answer) {
        s.hub->Push(connection, method, std::move(answer));
      });
  s.content->Register(s.procedures);
  s.hub->on_connection_user = [&s](const std::string& connection, const std::string&) {
    s.content->OnLoggedIn(connection);
  };
  s.admin_requests =
      std::make_unique<AdminRequests>(s.io, *s.database, [&s](const std::string& user) { s.accounts->DisableUser(user); });
  s.wallet = std::make_unique<WalletService>(*s.services, s.payments);
  s.wallet->Register(s.procedures);
  // Calls from the hub go to the registry that the account, table, content and wallet services
  // filled above.
  s.hub->procedures = [&s](ProcedureCall call, AnswerFn answer) { s.procedures.Dispatch(std::move(call), std::move(answer)); };
  s.hub->check_session = [&s](const records::Actor& actor, std::function<void(bool)> done) {
    s.accounts->CheckSession(actor.UserId.value_or(""), actor.Guid.value_or(""), std::move(done));
  };
  s.endpoint->AddHub(*s.hub);
  const HttpLimits& limits = s.options.http_limits;
  s.api = std::make_unique<HttpApi>(s.options.settings, *s.database, s.options.data_dir / "uploads", limits.max_upload_body);
  s.api->SetWallClock(s.options.wall_clock);
  // The same check as the hub's, so a session ended in the account service counts as ended for
  // HTTP requests too.
  s.api->SetSessionCheck([&s](const std::string& user, const std::string& guid, std::function<void(bool)> done) {
    s.accounts->CheckSession(user, guid, std::move(done));
  });
  s.sockets = std::make_unique<SocketThreads>(
      s.io, s.options.io_threads > 0 ? s.options.io_threads : SocketThreads::AvailableCores());
  s.http = std::make_unique<HttpServer>(
      s.io, limits,
      [&s](const HttpRequest& request) {
        // The hub endpoint is asked first; whatever it doesn't claim goes to the HTTP API.
        if (s.endpoint->Handles(request)) return s.endpoint->Handle(request);
        return s.api->Handle(request);
      },
      [](const std::string& path) { return HttpApi::IsUpload(path); }, s.sockets.get());
  s.http->SetUploadGate([&s](const HttpRequest& head, std::function<void(UploadAdmission)> decide) {
    s.api->AdmitUpload(head, std::move(decide));
  });
  // True when exactly one of the two is given: a certificate without a key compares false with
  // true and fails. With both empty the server speaks plain HTTP.
  if (s.options.tls_certificate_file.empty() != s.options.tls_key_file.empty())
    return Fail("TLS needs both a certificate file and a key file");
  if (!s.options.tls_certificate_file.empty()) {
    if (auto tls = s.http->UseTls(s.options.tls_certificate_file.string(), s.options.tls_key_file.string()); !tls)
      return tls.error();
  }
  // Bound before any thread of the loop starts, so a port in use is reported to the caller as a
  // failed start.
  auto bound = s.http->Listen(s.options.listen_address, s.options.port);
  if (!bound) return bound.error();
  s.port = *bound;
  const std::string& address = s.options.listen_address;
  const std::string scheme = s.options.tls_certificate_file.empty() ? "http://" : "https://";
  s.api->SetListenBase(scheme + (address.find(':') != std::string::npos ? "[" + address + "]" : address) + ":" +
                       std::to_string(s.port));
  // Must follow SetListenBase, because payments and the wallet are handed the text once and don't
  // ask again.
  s.payments.SetBase(s.api->PublicBase());
  s.wallet->SetPublicBase(s.api->PublicBase());
  if (s.options.settings.public_base_url.empty() && (address == "0.0.0.0" || address == "::"))
    log::Warn("server: listening on every address without --public-base-url; picture addresses name {}", address);
  s.ticker = std::make_unique<boost::asio::steady_timer>(s.io);
  s.ScheduleTick();
  s.admin_requests->Start();
  s.sockets->Start();
  // Started after all the wiring, so the loop never sees a part that is still null.
  s.thread = std::thread([&s] {
    pthread_setname_np(pthread_self(), "ludo-server-hub");
    try {
      s.io.run();
    } catch (const std::exception& e) {
      log::Error("server: stopped by an error: {}", e.what());
    }
    s.finished.set_value();
  });
  // Only the ownership moves; the object stays where it is, so the reference s held by the running
  // thread and the callbacks remains valid.
  impl_ = std::move(impl);
  return impl_->port;
}

// Only queues the work, with its own copy of the ID, and returns before the account is disabled.
void Server::DisableUser(const std::string& user_id) {
  if (!impl_) return;
  Impl& s = *impl_;
  boost::asio::post(s.io, [&s, user_id] { s.accounts->DisableUser(user_id); });
}

// Must not be called on the hub thread, which would then wait for its own end. A second call finds
// impl_ empty and returns.
void Server::Stop() {
  if (!impl_) return;
  Impl& s = *impl_;
  auto finished = s.finished.get_future();
  boost::asio::post(s.io, [&s] {
    s.ticker->cancel();
    // Set in the same turn that closes the connections: a room reacting to a lost player could
    // otherwise set a new wake-up, and that pending wait would keep the loop from running out of
    // work.
    s.stopping = true;
    s.waker->cancel();
    s.admin_requests->Stop();
    s.endpoint->CloseAll();
    s.http->Close();
  });
  // Closing handshakes get a moment to finish; then the loops are stopped whatever is pending.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  if (finished.wait_until(deadline) != std::future_status::ready) s.io.stop();
  if (s.thread.joinable()) s.thread.join();
  // Shares the deadline with the hub's loop, so the two waits together are meant to fit in the
  // same three seconds.
  s.sockets->Finish(deadline);
  impl_.reset();
}

}  // namespace ludo::server
