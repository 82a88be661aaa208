#include "engine/TextCatalog.h"

#include "engine/InputField.h"
#include "engine/Text.h"

namespace ludo::engine {
namespace {

const TextCatalog*& Installed() {
  static const TextCatalog* catalog = nullptr;
  return catalog;
}

}  // namespace

const TextCatalog* TextCatalog::Current() { return Installed(); }

void TextCatalog::Install(const TextCatalog* catalog) { Installed() = catalog; }

void TextCatalog::Uninstall(const TextCatalog* catalog) {
  if (Installed() == catalog) Installed() = nullptr;
}

int LocalizeTree(Node& root) {
  int refreshed = 0;
  if (auto* text = dynamic_cast<Text*>(&root); text != nullptr && !text->LocalizationKey().empty()) {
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
