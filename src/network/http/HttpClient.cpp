/*
 * Builds a POST request without sending it; the body comes from EncodeFields, whose
 * percent-encoded pairs are what the Content-Type header set beside it declares.
 */
#include "network/http/HttpClient.h"

#include "network/http/Url.h"

namespace ludo::network::http {

Request FormPost(std::string url, const std::vector<std::pair<std::string, std::string>>& fields,
                 double timeout_seconds) {
  Request request;
  request.method = "POST";
  request.url = std::move(url);
  request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded; charset=UTF-8");
  request.body = EncodeFields(fields);
  request.timeout_seconds = timeout_seconds;
  return request;
}

}  // namespace ludo::network::http
