/*
 * Finds nodes for the header's Bind templates, by plain name or by path, and words the messages of
 * the errors they throw.
 */
#include "engine/Binder.h"

namespace ludo::engine {

Binder::Binder(Node& root, std::string layout) : root_(root), layout_(std::move(layout)) {
  if (layout_.empty()) layout_ = root.Source().empty() ? root.Name() : root.Source();
}

Node* Binder::Lookup(std::string_view name) const {
  if (name.find('/') != std::string_view::npos) return root_.Find(name);
  // The root is tested first, so it wins over a node of the same name below it.
  if (root_.Name() == name) return &root_;
  return root_.FindDeep(name);
}

std::string Binder::Missing(std::string_view name, const char* kind) const {
  return layout_ + ": no node '" + std::string(name) + "' (" + kind + " expected)";
}

std::string Binder::WrongKind(std::string_view name, const char* wanted, const char* found) const {
  return layout_ + ": node '" + std::string(name) + "' is a " + found + ", " + wanted + " expected";
}

}  // namespace ludo::engine
