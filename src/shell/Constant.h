#pragma once
// Process-wide switches that several screens share.
namespace ludo::shell {

struct Constant {
  // True while the next notice answer may open the notice: the notice button sets it, opening
  // the notice clears it, so a lobby shown again in the same run does not open it by itself.
  inline static bool IsShowNotice = false;
};

}  // namespace ludo::shell
