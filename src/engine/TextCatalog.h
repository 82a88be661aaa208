#pragma once
// Where fixed interface texts find their words. A text with a language key (Text::LocalizationKey)
// asks the installed catalog for the key's value whenever it is shown: when it becomes active, when
// its layout is loaded or copied, and when a part of the tree is refreshed (LocalizeTree). While
// no catalog is installed a keyed text shows the text its layout gave it.
//
// The engine knows nothing of languages: the shell's localization service implements the catalog
// and installs itself for as long as it lives. Main thread only, like every node.
#include <string>
#include <string_view>

namespace ludo::engine {

class Node;

class TextCatalog {
 public:
  virtual ~TextCatalog() = default;
  // What a text with `key` shows now.
  virtual std::string TextFor(std::string_view key) const = 0;
  // The words of `key` for a text that code sets: the current language's, else the catalog's
  // fallback language's; nullptr when neither has the key.
  virtual const std::string* FindText(std::string_view key) const = 0;

  static const TextCatalog* Current();
  // Makes `catalog` the one keyed texts ask (nullptr: none).
  static void Install(const TextCatalog* catalog);
  // Removes `catalog` if it is the installed one, so a newer catalog is never dropped.
  static void Uninstall(const TextCatalog* catalog);
};

// Shows the current words on every keyed text in `root`'s subtree at once, hidden ones included.
// Returns how many texts it refreshed.
int LocalizeTree(Node& root);

}  // namespace ludo::engine
