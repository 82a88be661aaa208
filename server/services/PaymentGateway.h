#pragma once
// Where a coin plan is paid. An order (its id unguessable, one per user and plan) is paid at the
// address `CheckoutUrl` gives; when the payment is confirmed, WalletStore::PayOrder credits the
// plan's coins once. The sandbox form is the server's own page at /pay/<order id> (served by
// api/HttpApi), which pays without money; a real gateway gives its hosted page here and calls
// PayOrder from its confirmation.
#include <string>

namespace ludo::server {

class PaymentGateway {
 public:
  virtual ~PaymentGateway() = default;
  // Called on the database thread.
  virtual std::string CheckoutUrl(const std::string& order_id) const = 0;
};

class SandboxGateway final : public PaymentGateway {
 public:
  // The server's public base address, e.g. "http://127.0.0.1:8080"; set once before serving.
  void SetBase(std::string base) { base_ = std::move(base); }
  std::string CheckoutUrl(const std::string& order_id) const override { return base_ + "/pay/" + order_id; }

 private:
  std::string base_;
};

}  // namespace ludo::server
