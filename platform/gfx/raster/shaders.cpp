#include "platform/gfx/raster/shaders.h"

#include <cmath>

namespace Gfx {
namespace {

constexpr int FractionBits = 24;
constexpr int64_t One = int64_t{1} << FractionBits;
constexpr int WeightBits = 8;
constexpr Point PixelCenter{0.5f, 0.5f};

// Confined so that no sum of products with pixel positions or channels can overflow.
int64_t ToFixed(float Value) {
  constexpr float Limit = 1 << 20;
  return static_cast<int64_t>((Value > -Limit ? std::min(Value, Limit) : -Limit) * One);
}

constexpr Pixel Mix(Pixel First, Pixel Second, uint32_t Weight) {
  return First == Second ? First : WeighPixels(First, UINT8_MAX - Weight, Second, Weight);
}

// The two source pixels between which a position lies.
struct Neighbours {
  Neighbours(int64_t Position, int Begin, int End) {
    const int64_t Inside = std::clamp(Position, Begin * One, (End - 1) * One);
    First = static_cast<int>(Inside >> FractionBits);
    Second = std::min(First + 1, End - 1);
    Weight = static_cast<uint32_t>((Inside & (One - 1)) >> (FractionBits - WeightBits));
  }

  int First;
  int Second;
  uint32_t Weight;  // of the second
};

}  // namespace

BitmapSampler::BitmapSampler(const Bitmap& Source, const IntRect& Part, const Matrix& ToSource)
    : mSource(Source), mPart(Part) {
  // Half a weight step makes the truncation in Neighbours a rounding, so quarter turns copy pixels exactly.
  constexpr int64_t Bias = (One >> (WeightBits + 1)) - One / 2;
  const Point Origin = ToSource.Map(PixelCenter);
  mAcross = {ToFixed(ToSource.ScaleX), ToFixed(ToSource.SkewX), ToFixed(Origin.X) + Bias};
  mDown = {ToFixed(ToSource.SkewY), ToFixed(ToSource.ScaleY), ToFixed(Origin.Y) + Bias};
}

void BitmapSampler::Shade(int X, int Y, std::span<Pixel> Row) const {
  int64_t Across = mAcross.At(X, Y);
  int64_t Down = mDown.At(X, Y);
  for (Pixel& Result : Row) {
    const Neighbours Columns(Across, mPart.Left, mPart.Right);
    const Neighbours Rows(Down, mPart.Top, mPart.Bottom);
    const Pixel* const Upper = mSource.Row(Rows.First);
    const Pixel* const Lower = mSource.Row(Rows.Second);
    Result = Mix(Mix(Upper[Columns.First], Upper[Columns.Second], Columns.Weight),
                 Mix(Lower[Columns.First], Lower[Columns.Second], Columns.Weight), Rows.Weight);
    Across += mAcross.PerColumn;
    Down += mDown.PerColumn;
  }
}

GradientShader::GradientShader(const RadialGradient& Gradient, const Matrix& ToShape) {
  const float StepsPerUnit = LastStep / Gradient.Radius;
  mToSteps = Matrix::Scaling(StepsPerUnit, StepsPerUnit) * Matrix::Translation(-Gradient.Center.X, -Gradient.Center.Y) *
             ToShape * Matrix::Translation(PixelCenter.X, PixelCenter.Y);
  for (int Step = 0; Step <= LastStep; ++Step) {
    mRamp[Step] = Premultiply(Mix(Gradient.Inner, Gradient.Outer, Step));
  }
}

void GradientShader::Shade(int X, int Y, std::span<Pixel> Row) const {
  for (Pixel& Result : Row) {
    const Point Offset = mToSteps.Map({static_cast<float>(X++), static_cast<float>(Y)});
    Result = mRamp[std::clamp(Round(std::sqrt(Offset.X * Offset.X + Offset.Y * Offset.Y)), 0, LastStep)];
  }
}

ColorFilter::ColorFilter(const ColorMatrix& Weights) { std::ranges::transform(Weights, mWeights.begin(), ToFixed); }

void ColorFilter::Apply(std::span<Pixel> Row) const {
  for (Pixel& Value : Row) Value = Filtered(Value);
}

Pixel ColorFilter::Filtered(Pixel Value) const {
  const uint32_t Alpha = AlphaOf(Value);
  const auto Straight = [Alpha](uint32_t Channel) { return Alpha ? (Channel * OpaqueAlpha + Alpha / 2) / Alpha : 0; };
  const uint32_t Inputs[] = {Straight(RedOf(Value)), Straight(GreenOf(Value)), Straight(BlueOf(Value)), Alpha, 1};

  uint32_t Outputs[4];
  const int64_t* Weight = mWeights.data();
  for (uint32_t& Output : Outputs) {
    int64_t Sum = One / 2;
    for (const uint32_t Input : Inputs) Sum += *Weight++ * Input;
    Output = static_cast<uint32_t>(std::clamp<int64_t>(Sum >> FractionBits, 0, UINT8_MAX));
  }
  const auto [Red, Green, Blue, NewAlpha] = Outputs;
  return Premultiply(Argb(NewAlpha, Red, Green, Blue));
}

}  // namespace Gfx
