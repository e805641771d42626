// Counted and weak references to toolkit objects.
//
// A `Ref` keeps its object alive; a `Weak` turns null when its object dies. Both work on views and on elements: an
// element shares the count of the view that owns it.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

// Set for as long as an object lives, and shared with the weak references to it.
using LifeSign = std::shared_ptr<const bool>;

// The base of objects that are deleted when their last `Ref` goes.
class CCounted {
 public:
  CCounted(const CCounted&) = delete;
  CCounted& operator=(const CCounted&) = delete;

  void AddRef() { ++mReferences; }
  void Release();
  LifeSign GetLifeSign();

 protected:
  CCounted() = default;
  virtual ~CCounted() = default;
  bool IsDying() const { return mDying; }

 private:
  uint32_t mReferences = 0;
  bool mDying = false;
  std::shared_ptr<bool> mAlive;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(T* Object) : mObject(Object) {
    if (mObject) mObject->AddRef();
  }
  Ref(const Ref& Other) : Ref(Other.mObject) {}
  template <typename Derived>
  Ref(const Ref<Derived>& Other) : Ref(Other.Get()) {}
  Ref(Ref&& Other) noexcept : mObject(std::exchange(Other.mObject, nullptr)) {}
  Ref& operator=(Ref Other) noexcept {
    std::swap(mObject, Other.mObject);
    return *this;
  }
  ~Ref() {
    if (mObject) mObject->Release();
  }

  T* Get() const { return mObject; }
  T* operator->() const { return mObject; }
  operator T*() const { return mObject; }

 private:
  T* mObject = nullptr;
};

template <typename T, typename... Arguments>
Ref<T> MakeRef(Arguments&&... Values) {
  return new T(std::forward<Arguments>(Values)...);
}

template <typename T>
class Weak {
 public:
  Weak() = default;
  Weak(T* Object) : mObject(Object), mAlive(Object ? Object->GetLifeSign() : nullptr) {}

  T* Get() const { return mAlive && *mAlive ? mObject : nullptr; }
  Ref<T> Lock() const { return Get(); }
  // Also while the object is being destroyed, when `Get` already gives null.
  bool RefersTo(const T* Object) const { return mObject == Object; }
  T* operator->() const { return Get(); }
  operator T*() const { return Get(); }

 private:
  T* mObject = nullptr;
  LifeSign mAlive;
};
