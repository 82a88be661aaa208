/*
 * Gathers the five family registrations behind one call, made in a fixed order.
 */
#include "art/common/CommonRecipes.h"

namespace ludo::art::common {

void RegisterCommonRecipes() {
  RegisterBrandRecipes();
  RegisterWidgetRecipes();
  RegisterAvatarRecipes();
  RegisterIconRecipes();
  RegisterControlRecipes();
}

}  // namespace ludo::art::common
