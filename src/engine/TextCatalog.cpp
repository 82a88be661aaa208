/*
 * Keeps one plain pointer to the installed catalog; it owns nothing, so a catalog must be
 * uninstalled before it is destroyed.
 */
#include "engine/TextCatalog.h"

namespace ludo::engine {
namespace {

// Returns a reference so that Install can assign through it.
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

}  // namespace ludo::engine
