/*
 * Swaps scenes in two steps: LoadScene only records a name, and ProcessPending later tears down
 * the current scene and runs the builder for the new one. A Scene owns its kept objects and
 * creates a container per layer on demand; persistent containers are tracked by the manager and
 * survive the swap.
 */
#include "engine/SceneManager.h"

#include <exception>

#include "base/Log.h"

namespace ludo::engine {
namespace {

Node* MakeContainer(Node& parent, std::string name) {
  auto node = std::make_shared<Node>(std::move(name));
  node->SetAnchors({0, 0}, {1, 1});
  node->SetSizeDelta({0, 0});
  return parent.AddChild(std::move(node));
}

}  // namespace

Scene::Scene(std::string name, Stage& stage) : name_(std::move(name)), stage_(stage) {}

Scene::~Scene() { Unload(); }

Node& Scene::Root(Layer layer) {
  Node*& root = roots_[static_cast<size_t>(layer)];
  if (!root) root = MakeContainer(stage_.LayerRoot(layer), "#" + name_);
  return *root;
}

void Scene::Unload() {
  // Screens detach their handlers on disable, so switch everything off before anything goes.
  for (Node* root : roots_) {
    if (root) root->SetActive(false);
  }
  while (!objects_.empty()) objects_.pop_back();
  // Containers go after the objects, whose destructors may still use the nodes. Clearing the slots
  // lets a second Unload pass over them.
  for (Node*& root : roots_) {
    if (root) root->Detach();
    root = nullptr;
  }
}

SceneManager::SceneManager(Stage& stage) : stage_(stage) {}

// Explicit, so the scene unloads while the manager's other members still exist.
SceneManager::~SceneManager() { current_.reset(); }

void SceneManager::Register(std::string name, Builder builder) {
  builders_[std::move(name)] = std::move(builder);
}

bool SceneManager::Has(const std::string& name) const { return builders_.count(name) > 0; }

Result<void> SceneManager::LoadScene(const std::string& name) {
  if (!Has(name)) return Fail("unknown scene '" + name + "'");
  pending_ = name;
  return Ok();
}

bool SceneManager::ProcessPending() {
  if (pending_.empty()) return false;
  // Cleared first, so a LoadScene made while unloading or building stays pending for the next
  // call.
  std::string name = std::exchange(pending_, {});
  // A copy, since CurrentName refers into the scene that is about to go.
  std::string previous = CurrentName();
  // Assignment alone would construct the new scene before the old one unloads.
  current_.reset();
  current_ = std::make_unique<Scene>(name, stage_);
  try {
    builders_.at(name)(*current_);
  } catch (const std::exception& e) {
    log::Error("building scene '{}' failed: {}", name, e.what());
    throw;
  }
  for (Node* persistent : persistent_) {
    if (persistent) persistent->SetAsLastSibling();
  }
  log::Info("scene {} loaded", name);
  OnSceneChanged.Invoke(previous, name);
  return true;
}

const std::string& SceneManager::CurrentName() const {
  static const std::string kNone;
  return current_ ? current_->Name() : kNone;
}

Node& SceneManager::Persistent(Layer layer) {
  Node*& node = persistent_[static_cast<size_t>(layer)];
  if (!node) node = MakeContainer(stage_.LayerRoot(layer), "#Persistent");
  node->SetAsLastSibling();
  return *node;
}

}  // namespace ludo::engine
