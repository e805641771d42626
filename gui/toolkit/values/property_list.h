// A control's style: a list of typed properties. A key makes a property, and finds it again:
//
//   constexpr NODE_PROPERTY Title[] = {Prop::X(24), Prop::TextColour(Theme::Text), Prop::FitHeight()};
//   if (const auto Size = List.Get(Prop::FontSize)) ...
//
// The keys are in properties.h.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "gui/toolkit/values/image_ref.h"
#include "platform/uefi/base.h"

enum class STYLE_PROPERTY_ID : uint16_t {};

// Styles are written for the design screen. This names the factor that fits a length to the real one.
enum class ScaleAxis : uint8_t { None, Horizontal, Vertical };

struct NODE_PROPERTY {
  STYLE_PROPERTY_ID Id{};
  ScaleAxis Axis = ScaleAxis::None;
  std::variant<int64_t, EFI_GUID, ImageRef, const void*> Value;

  constexpr NODE_PROPERTY Scaled(double FactorX, double FactorY) const {
    if (Axis == ScaleAxis::None) return *this;
    const double Factor = Axis == ScaleAxis::Horizontal ? FactorX : FactorY;
    return {Id, ScaleAxis::None, static_cast<int64_t>(*std::get_if<int64_t>(&Value) * Factor)};
  }
};

template <typename T>
class PropertyKey {
 public:
  using Stored =
      std::conditional_t<std::is_pointer_v<T>, const void*, std::conditional_t<std::is_class_v<T>, T, int64_t>>;

  constexpr PropertyKey(uint16_t Id, ScaleAxis Axis = ScaleAxis::None) : mId{Id}, mAxis(Axis) {}

  constexpr STYLE_PROPERTY_ID Id() const { return mId; }
  constexpr NODE_PROPERTY operator()(T Value) const { return {mId, mAxis, static_cast<Stored>(Value)}; }
  constexpr NODE_PROPERTY operator()() const requires std::same_as<T, bool> { return (*this)(true); }

  // A length that is already in real pixels.
  constexpr NODE_PROPERTY Unscaled(T Value) const { return {mId, ScaleAxis::None, static_cast<Stored>(Value)}; }

 private:
  STYLE_PROPERTY_ID mId;
  ScaleAxis mAxis;
};

// Properties in real pixels. Of two with the same key, the later one holds.
class PropertyList {
 public:
  PropertyList() = default;
  PropertyList(std::initializer_list<NODE_PROPERTY> Properties) : mProperties(Properties) {}

  void Append(const NODE_PROPERTY& Property) { mProperties.push_back(Property); }
  // Takes the place of a property with the same key, so that a style changed often does not grow.
  void Replace(const NODE_PROPERTY& Property);
  bool IsEmpty() const { return mProperties.empty(); }
  size_t Size() const { return mProperties.size(); }

  template <typename T>
  std::optional<T> Get(PropertyKey<T> Key) const {
    const NODE_PROPERTY* Property = Find(Key.Id());
    if (!Property) return std::nullopt;
    return static_cast<T>(*std::get_if<typename PropertyKey<T>::Stored>(&Property->Value));
  }

  // Leaves Field as it is when the list lacks the key.
  template <typename T, typename U>
  void Read(PropertyKey<T> Key, U& Field) const {
    if (const auto Value = Get(Key)) Field = *Value;
  }

  // Calls the setter when the list has the key.
  template <typename T, typename Object, typename Setter>
  void Apply(PropertyKey<T> Key, Object* Target, Setter Set) const {
    if (const auto Value = Get(Key)) (Target->*Set)(*Value);
  }

 private:
  const NODE_PROPERTY* Find(STYLE_PROPERTY_ID Id) const;

  std::vector<NODE_PROPERTY> mProperties;
};
