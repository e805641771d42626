// Colours as callers name them, and pixels as bitmaps store them.
#pragma once

#include <array>
#include <cstdint>

namespace Gfx {

// 0xAARRGGBB with straight alpha.
using Color = uint32_t;
// 0xAARRGGBB with the channels premultiplied by alpha; in memory the bytes B, G, R, A of a blit pixel.
using Pixel = uint32_t;

inline constexpr uint8_t OpaqueAlpha = 0xFF;
inline constexpr Color Transparent = 0x00000000;
inline constexpr Color Black = 0xFF000000;
inline constexpr Color White = 0xFFFFFFFF;

constexpr uint8_t AlphaOf(uint32_t Value) { return static_cast<uint8_t>(Value >> 24); }
constexpr uint8_t RedOf(uint32_t Value) { return static_cast<uint8_t>(Value >> 16); }
constexpr uint8_t GreenOf(uint32_t Value) { return static_cast<uint8_t>(Value >> 8); }
constexpr uint8_t BlueOf(uint32_t Value) { return static_cast<uint8_t>(Value); }

constexpr Color Argb(uint32_t Alpha, uint32_t Red, uint32_t Green, uint32_t Blue) {
  return Alpha << 24 | Red << 16 | Green << 8 | Blue;
}
constexpr Color WithAlpha(Color Value, uint8_t Alpha) {
  return Argb(Alpha, RedOf(Value), GreenOf(Value), BlueOf(Value));
}

// (First * FirstWeight + Second * SecondWeight) / 255 in all four channels, correctly rounded; it must fit them.
// Two channels share each multiplication.
constexpr Pixel WeighPixels(Pixel First, uint32_t FirstWeight, Pixel Second, uint32_t SecondWeight) {
  constexpr uint32_t Lanes = 0x00FF00FF;
  constexpr uint32_t Half = 0x00800080;
  const uint32_t RedBlue = (First & Lanes) * FirstWeight + (Second & Lanes) * SecondWeight + Half;
  const uint32_t AlphaGreen = (First >> 8 & Lanes) * FirstWeight + (Second >> 8 & Lanes) * SecondWeight + Half;
  return ((RedBlue + (RedBlue >> 8 & Lanes)) >> 8 & Lanes) | ((AlphaGreen + (AlphaGreen >> 8 & Lanes)) & ~Lanes);
}

constexpr Pixel ScalePixel(Pixel Value, uint32_t Factor) { return WeighPixels(Value, Factor, 0, 0); }

constexpr Pixel Premultiply(Color Value) { return ScalePixel(Value | Black, AlphaOf(Value)); }

// Rows for red, green, blue and alpha. Each weighs the straight R, G, B and A and adds a constant, all in 0..255.
using ColorMatrix = std::array<float, 20>;

}  // namespace Gfx
