#pragma once
// Controllers bind their parts by name once, and a missing or mistyped part stops them loudly:
//
//   engine::Binder bind(*root);
//   btn_close_ = bind.Bind<engine::Button>("BtnClose");
//   txt_title_ = bind.Bind<engine::Text>("MainPanel/TxtTitle");
//
// A name without "/" is found anywhere below the root (first in drawing order); a path is
// followed child by child. Bind throws BindError naming the part, the expected kind and the
// layout ("InfoDialog: no node 'BtnClose' (Button expected)").
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/Node.h"

namespace ludo::engine {

class BindError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Binder {
 public:
  // `layout` names the source in messages; default: the root's source or its name.
  explicit Binder(Node& root, std::string layout = "");

  template <typename T>
  T* Bind(std::string_view name) const {
    Node* node = Lookup(name);
    if (!node) throw BindError(Missing(name, KindOf<T>()));
    T* typed = dynamic_cast<T*>(node);
    if (!typed) throw BindError(WrongKind(name, KindOf<T>(), node->KindName()));
    return typed;
  }
  // A model for copies (list rows, table pieces), which the layout must mark template="true":
  // otherwise it would show as a part of its own. Throws BindError as Bind does.
  template <typename T>
  T& BindTemplate(std::string_view name) const {
    T* model = Bind<T>(name);
    if (!model->IsTemplate()) throw BindError(layout_ + ": node '" + std::string(name) + "' must be a template");
    return *model;
  }
  // nullptr instead of an error, for optional parts.
  template <typename T>
  T* TryBind(std::string_view name) const {
    return dynamic_cast<T*>(Lookup(name));
  }

  Node& Root() const { return root_; }
  const std::string& Layout() const { return layout_; }

 private:
  template <typename T>
  static const char* KindOf() {
    if constexpr (requires { T::kKindName; }) {
      return T::kKindName;
    } else {
      return "requested kind";
    }
  }
  Node* Lookup(std::string_view name) const;
  std::string Missing(std::string_view name, const char* kind) const;
  std::string WrongKind(std::string_view name, const char* wanted, const char* found) const;

  Node& root_;
  std::string layout_;
};

}  // namespace ludo::engine
