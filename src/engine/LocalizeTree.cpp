// Kept apart from the catalog's registry: code that only asks the catalog for words (the
// connection's loader texts, also in ludoctl) then links no input field and no text shaping.
#include "engine/InputField.h"
#include "engine/Text.h"
#include "engine/TextCatalog.h"

namespace ludo::engine {

int LocalizeTree(Node& root) {
  int refreshed = 0;
  if (auto* text = dynamic_cast<Text*>(&root); text != nullptr && text->IsLocalized()) {
    text->Localize();
    ++refreshed;
  }
  if (auto* field = dynamic_cast<InputField*>(&root); field != nullptr && !field->PlaceholderKey().empty()) {
    field->LocalizePlaceholder();
    ++refreshed;
  }
  for (const NodePtr& child : root.Children()) refreshed += LocalizeTree(*child);
  return refreshed;
}

}  // namespace ludo::engine
