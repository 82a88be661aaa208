#pragma once
// The class-level `Instance` of long-lived objects and per-scene controllers:
//
//   class ApplicationDialogManager : public engine::SingleInstance<ApplicationDialogManager> { ... };
//   ApplicationDialogManager::Instance->ShowLoader("Loading");
//
// The object sets Instance when it comes up (constructor, or SetInstance() when it is shown) and
// clears it when it goes (destructor, or ClearInstance() when it is hidden). Clearing only
// clears when Instance still points at this object, so a newer one is never forgotten.
namespace ludo::engine {

template <typename T>
class SingleInstance {
 public:
  inline static T* Instance = nullptr;

 protected:
  explicit SingleInstance(bool set_now = true) {
    if (set_now) SetInstance();
  }
  ~SingleInstance() { ClearInstance(); }
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  void SetInstance() { Instance = static_cast<T*>(this); }
  void ClearInstance() {
    if (Instance == static_cast<T*>(this)) Instance = nullptr;
  }
};

}  // namespace ludo::engine
