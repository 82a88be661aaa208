#pragma once
// HttpClient over libcurl's multi interface on one worker thread. Answers are posted to the main
// thread; TLS peers are verified against the system's certificate store. What a server sends is
// bounded by `ReadLimits`: an answer over its limit ends the transfer at once with an error.
#include <memory>

#include "network/MainThread.h"
#include "network/ReadLimits.h"
#include "network/http/HttpClient.h"

namespace ludo::network::http {

class CurlHttpClient final : public HttpClient {
 public:
  explicit CurlHttpClient(PostToMain post, ReadLimits limits = {});
  ~CurlHttpClient() override;  // stops the worker; answers not yet delivered are dropped
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  Id Send(Request request, Done done) override;
  Id Download(DownloadRequest request, DownloadDone done) override;
  void Cancel(Id id) override;

 private:
  struct Worker;
  struct Callbacks;
  PostToMain post_;
  std::shared_ptr<Callbacks> callbacks_;  // main thread only
  std::unique_ptr<Worker> worker_;
};

}  // namespace ludo::network::http
