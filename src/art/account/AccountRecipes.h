#pragma once
// The pictures of the account screens: entry fields, the tick box, the small field icons and the
// Google badge. Registered by the login scene when it is built.
namespace ludo::art::account {

// "Account/Field", "Account/Checkbox", "Account/Check", "Account/Icon/<phone|lock|user|key|message>",
// "Account/Google". Safe to call more than once.
void RegisterAccountRecipes();

}  // namespace ludo::art::account
