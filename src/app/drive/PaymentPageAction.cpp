/*
 * Carries out the player's choice on the payment page open in the driven web view. Pay and cancel
 * send a form post and need the game to keep running through run_until, because the answer comes
 * back through the game's own task queue. Closing the page is the last step, so after a failure it
 * is still open.
 */
#include "app/drive/PaymentPageAction.h"

#include <memory>
#include <optional>

#include "app/drive/DrivenWebView.h"
#include "network/http/CurlHttpClient.h"
#include "network/http/Url.h"

namespace ludo::app::drive {
namespace {

constexpr double kPostSeconds = 10;

bool OnThisMachine(const std::string& host) { return host == "127.0.0.1" || host == "localhost"; }

}  // namespace

Result<void> ActOnPaymentPage(GameSession& session, const std::string& action,
                              const std::function<bool(const std::function<bool()>&, double)>& run_until) {
  DrivenWebView& page = session.WebPage();
  const std::optional<std::string> url = page.OpenPage();
  if (!url) return Fail("expected a page open in the game's browser, found none");
  if (action != "close") {
    auto parsed = network::http::ParseUrl(*url);
    if (!parsed) return Fail("expected a payment page address, found " + *url);
    // Only the embedded server's sandbox page: a script never posts anywhere else.
    if (parsed->scheme != "http" || !OnThisMachine(parsed->host) || parsed->target.rfind("/pay/", 0) != 0)
      return Fail("expected the embedded server's payment page, found " + *url);
    engine::MainLoop& loop = session.Loop();
    network::http::CurlHttpClient client([&loop](std::function<void()> task) { loop.queue().Post(std::move(task)); });
    std::optional<Result<network::http::Response>> answer;
    client.Send(network::http::FormPost(*url, {{"action", action}}, kPostSeconds),
                [&answer](Result<network::http::Response> r) { answer = std::move(r); });
    // One second more than the request's own limit, so that a slow page is reported by the
    // request's error first.
    if (!run_until([&] { return answer.has_value(); }, kPostSeconds + 1))
      return Fail("expected the payment page to answer within " + std::to_string(static_cast<int>(kPostSeconds)) +
                  " s, found no answer");
    if (!*answer) return Fail("expected the payment page to answer, found " + answer->error().message);
    const network::http::Response& response = answer->value();
    // Whatever is not "pay" is checked as a cancellation.
    const char* expected = action == "pay" ? "Payment received" : "Payment cancelled";
    if (response.status != 200 || response.body.find(expected) == std::string::npos)
      return Fail("expected the page \"" + std::string(expected) + "\", found status " +
                  std::to_string(response.status));
  }
  page.Close();
  return Ok();
}

}  // namespace ludo::app::drive
