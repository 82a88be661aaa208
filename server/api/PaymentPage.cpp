#include "server/api/PaymentPage.h"

#include "server/services/Money.h"

namespace ludo::server {
namespace {

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>" +
         Escaped(title) +
         "</title><style>body{font-family:sans-serif;margin:2em auto;max-width:24em;padding:0 "
         "1em;text-align:center}"
         "button{font-size:1.1em;margin:.4em;padding:.6em "
         "1.4em}.note{color:#666;font-size:.9em}</style></head><body><h1>" +
         Escaped(title) + "</h1>" + body + "</body></html>\n";
}

}  // namespace

std::string PaymentPageHtml(const PaymentOrder& order) {
  return Page("Buy coins", "<p><strong>" + Escaped(order.plan_name) + "</strong></p><p>" +
                               FormatRupees(order.coins) + " coins for Rs. " + FormatRupees(order.price) +
                               "</p><form method=\"post\"><button name=\"action\" value=\"pay\">Pay</button>"
                               "<button name=\"action\" value=\"cancel\">Cancel</button></form>"
                               "<p class=\"note\">Sandbox payment: no money is taken.</p>");
}

std::string PaymentResultHtml(OrderOutcome outcome, const PaymentOrder* order) {
  switch (outcome) {
    case OrderOutcome::Paid:
    case OrderOutcome::AlreadyPaid:
      return Page("Payment received",
                  "<p>" + (order ? FormatRupees(order->coins) + " coins are" : std::string("The coins are")) +
                      " in your wallet.</p><p>You can close this page.</p>");
    case OrderOutcome::Cancelled:
      return Page("Payment cancelled", "<p>Nothing was paid. You can close this page.</p>");
    case OrderOutcome::Expired:
      return Page("Payment expired", "<p>Open the shop again to buy coins.</p>");
    case OrderOutcome::Unknown:
      break;
  }
  return Page("Payment not found", "<p>This payment does not exist.</p>");
}

}  // namespace ludo::server
