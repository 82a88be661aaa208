#pragma once
// The class-level `Instance` of long-lived objects and per-scene controllers:
//
//   class ApplicationDialogManager : public engine::SingleInstance<ApplicationDialogManager> { ... };
//   ApplicationDialogManager::Instance->ShowLoader("Loading");
//
// The object sets Instance when it comes up: SetInstance() first thing in its constructor's body
// (only there is it an object of its own class, which the pointer must point at), or when it is
// shown. It is cleared when the object goes (destructor, or ClearInstance() when hidden).
// Clearing only clears when Instance still points at this object, so a newer one is never
// forgotten.
namespace ludo::engine {

template <typename T>
class SingleInstance {
 public:
  inline static T* Instance = nullptr;

 protected:
  SingleInstance() = default;
  ~SingleInstance() { ClearInstance(); }
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  void SetInstance() {
    Instance = static_cast<T*>(this);
    owner_ = this;
  }
  // Compares this part of the object, not a pointer to the whole: the base's destructor runs when
  // the rest of the object is gone already.
  void ClearInstance() {
    if (owner_ != this) return;
    Instance = nullptr;
    owner_ = nullptr;
  }

 private:
  inline static const SingleInstance* owner_ = nullptr;
};

}  // namespace ludo::engine
