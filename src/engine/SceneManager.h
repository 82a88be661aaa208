#pragma once
// Scenes by name ("_Splash", "_Login", "_Lobby", "_Game"). A registered builder fills a Scene:
// nodes under the scene's container in each layer, and the objects (controllers) that live as
// long as the scene. Loading is deferred to the end of the frame: the old scene's nodes are
// switched off (screens detach their handlers), its objects released, its nodes removed, then
// the new scene is built and OnSceneChanged raised.
//
// Long-lived nodes (the dialogs, the toast) go under Persistent(layer), which no load touches and
// which stays above the scene's nodes in its layer.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Result.h"
#include "engine/Stage.h"

namespace ludo::engine {

class Scene {
 public:
  Scene(std::string name, Stage& stage);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  // The scene's container in `layer` (created on first use), full canvas.
  Node& Root(Layer layer);
  // Keeps `object` alive until the scene unloads; objects are released newest first.
  template <typename T>
  T& Keep(std::shared_ptr<T> object) {
    T& ref = *object;
    objects_.push_back(std::move(object));
    return ref;
  }
  template <typename T, typename... Args>
  T& Make(Args&&... args) {
    return Keep(std::make_shared<T>(std::forward<Args>(args)...));
  }

 private:
  friend class SceneManager;
  void Unload();
  std::string name_;
  Stage& stage_;
  std::array<Node*, 4> roots_{};
  std::vector<std::shared_ptr<void>> objects_;
};

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;
  explicit SceneManager(Stage& stage);
  ~SceneManager();

  void Register(std::string name, Builder builder);
  bool Has(const std::string& name) const;
  // Asks for `name` to be loaded at the end of the frame; an unknown name is an error and
  // changes nothing. A later request in the same frame wins.
  Result<void> LoadScene(const std::string& name);
  // Performs a pending load (the main loop calls it at the end of each frame). Returns whether
  // a scene was loaded.
  bool ProcessPending();
  bool HasPending() const { return !pending_.empty(); }

  // The loaded scene's name ("" before the first load).
  const std::string& CurrentName() const;
  Scene* Current() const { return current_.get(); }
  Node& Persistent(Layer layer);
  // Unloads the current scene now (at shutdown).
  void Unload() { current_.reset(); }

  // (previous name, new name)
  Event<const std::string&, const std::string&> OnSceneChanged;

 private:
  Stage& stage_;
  std::map<std::string, Builder> builders_;
  std::unique_ptr<Scene> current_;
  std::string pending_;
  std::array<Node*, 4> persistent_{};
};

}  // namespace ludo::engine
