// Sources whose colour differs from pixel to pixel. Each pixel is worked out from its own position in the target,
// never from where its run happens to start, which keeps drawing independent of the clip.
#pragma once

#include <array>
#include <span>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/paint.h"

namespace Gfx {

// Reads part of a bitmap bilinearly. Beyond the part its edge pixels repeat.
class BitmapSampler {
 public:
  // ToSource maps the target's coordinates to the bitmap's.
  BitmapSampler(const Bitmap& Source, const IntRect& Part, const Matrix& ToSource);

  void Shade(int X, int Y, std::span<Pixel> Row) const;

 private:
  // One source coordinate as a fixed-point function of the target pixel.
  struct Axis {
    int64_t PerColumn;
    int64_t PerRow;
    int64_t Origin;

    int64_t At(int X, int Y) const { return Origin + PerColumn * X + PerRow * Y; }
  };

  const Bitmap& mSource;
  IntRect mPart;
  Axis mAcross;
  Axis mDown;
};

class GradientShader {
 public:
  // ToShape maps the target's coordinates to those in which the gradient is given.
  GradientShader(const RadialGradient& Gradient, const Matrix& ToShape);

  void Shade(int X, int Y, std::span<Pixel> Row) const;

 private:
  static constexpr int LastStep = 255;

  Matrix mToSteps;
  std::array<Pixel, LastStep + 1> mRamp;
};

class ColorFilter {
 public:
  explicit ColorFilter(const ColorMatrix& Weights);

  void Apply(std::span<Pixel> Row) const;

 private:
  Pixel Filtered(Pixel Value) const;

  std::array<int64_t, std::tuple_size_v<ColorMatrix>> mWeights;  // fixed-point
};

}  // namespace Gfx
