// What composing a 1024 x 768 frame costs, in multiples of a memcpy of it.
#include <chrono>
#include <cstring>
#include <functional>

#include "platform/gfx/canvas.h"
#include "tests/host/machine.h"

namespace {

constexpr int Width = 1024;
constexpr int Height = 768;
constexpr int Rounds = 200;
constexpr double OpaqueLimit = 3;
constexpr double TranslucentLimit = 8;

double Microseconds(const std::function<void()>& Work) {
  const auto Start = std::chrono::steady_clock::now();
  Work();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - Start).count();
}

// No two neighbours are alike, so that no shortcut for flat areas helps.
Gfx::Bitmap MakeLayer(bool Opaque) {
  Gfx::Bitmap Layer;
  Layer.Allocate(Width, Height);
  uint32_t Noise = 1;
  for (Gfx::Pixel& Value : Layer.Pixels()) {
    Noise = Noise * 1664525 + 1013904223;
    Value = Opaque ? Noise | Gfx::Black : Gfx::Premultiply(Noise);
  }
  Layer.SetOpaque(Opaque);
  return Layer;
}

// The best of interleaved rounds, which other load on the machine disturbs least.
void Compare(const char* Name, const Gfx::Bitmap& Layer, uint8_t Alpha, double Limit) {
  Gfx::Bitmap Screen = MakeLayer(true);
  Gfx::Canvas Canvas(Screen);
  const auto Copy = [&] { std::memcpy(Screen.Row(0), Layer.Row(0), Layer.ByteSize()); };
  const auto Compose = [&] { Canvas.DrawBitmapPart(Layer, Layer.Bounds(), ToRect(Screen.Bounds()), {.Alpha = Alpha}); };
  double CopyTime = Microseconds(Copy);
  double ComposeTime = Microseconds(Compose);
  for (int Round = 1; Round < Rounds; ++Round) {
    CopyTime = std::min(CopyTime, Microseconds(Copy));
    ComposeTime = std::min(ComposeTime, Microseconds(Compose));
  }
  Host::ReportFigure(Name, ComposeTime / CopyTime, Limit, "x memcpy");
}

}  // namespace

int main() {
  Host::PowerOn();
  const Gfx::Bitmap Opaque = MakeLayer(true);
  const Gfx::Bitmap Translucent = MakeLayer(false);
  constexpr uint8_t HalfAlpha = 128;
  Compare("opaque frame", Opaque, Gfx::OpaqueAlpha, OpaqueLimit);
  Compare("translucent layer", Translucent, Gfx::OpaqueAlpha, TranslucentLimit);
  Compare("translucent layer, fading", Translucent, HalfAlpha, TranslucentLimit);
}
