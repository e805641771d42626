#include "boot/logo/placement.h"

#include <algorithm>
#include <vector>

#include "engine/state.h"

namespace {

using Pixel = EFI_GRAPHICS_OUTPUT_BLT_PIXEL;

constexpr size_t LogoPercent = 40;
constexpr size_t GoldenSectionPerMille = 382;
constexpr unsigned FractionBits = 8;
constexpr uint32_t FractionOne = 1 << FractionBits;

struct Corner {
  intptr_t X;
  intptr_t Y;
};

Resolution LogoBox(Resolution Screen) { return {Screen.Width * LogoPercent / 100, Screen.Height * LogoPercent / 100}; }

Corner FindCorner(Resolution Image, Resolution Screen, Placement Where, intptr_t X, intptr_t Y) {
  const auto SpareX = static_cast<intptr_t>(Screen.Width - Image.Width);
  const auto SpareY = static_cast<intptr_t>(Screen.Height - Image.Height);
  switch (Where) {
    case Placement::TopCentre: return {SpareX / 2, Y};
    case Placement::TopRight: return {SpareX - X, Y};
    case Placement::CentreRight: return {SpareX - X, SpareY / 2};
    case Placement::BottomRight: return {SpareX - X, SpareY - Y};
    case Placement::BottomCentre: return {SpareX / 2, SpareY - Y};
    case Placement::BottomLeft: return {X, SpareY - Y};
    case Placement::CentreLeft: return {X, SpareY / 2};
    case Placement::Centre: {
      const bool IsSmall = Image.Width <= LogoBox(Screen).Width && Image.Height <= LogoBox(Screen).Height;
      return {SpareX / 2, IsSmall ? OpticalCentreTop(Screen.Height, Image.Height) : SpareY / 2};
    }
    default: return {X, Y};
  }
}

/// Along one axis: what remains of a picture that starts at Position.
struct VisibleSpan {
  size_t Skipped;
  size_t Start;
  size_t Length;
};

std::optional<VisibleSpan> Clip(intptr_t Position, size_t ImageSide, size_t ScreenSide) {
  const intptr_t Start = std::max<intptr_t>(Position, 0);
  const intptr_t End = std::min<intptr_t>(Position + static_cast<intptr_t>(ImageSide), ScreenSide);
  if (End <= Start) return std::nullopt;
  return VisibleSpan{static_cast<size_t>(Start - Position), static_cast<size_t>(Start),
                     static_cast<size_t>(End - Start)};
}

void UpdateLogoBounds(const ScreenRect& Added) {
  const ScreenRect Old = gLogoBounds.value_or(Added);
  const size_t Left = std::min(Old.X, Added.X);
  const size_t Top = std::min(Old.Y, Added.Y);
  gLogoBounds = {Left, Top, std::max(Old.X + Old.Width, Added.X + Added.Width) - Left,
                 std::max(Old.Y + Old.Height, Added.Y + Added.Height) - Top};
}

/// Where a destination row or column falls in the source: between two neighbours, so far towards the second.
struct Sample {
  size_t First;
  size_t Second;
  uint32_t Weight;
};

Sample SampleAt(size_t Index, size_t Step, size_t SourceSide) {
  const size_t Position = Index * Step;
  const size_t First = Position >> FractionBits;
  return {First, std::min(First + 1, SourceSide - 1), static_cast<uint32_t>(Position % FractionOne)};
}

uint32_t Mix(uint32_t First, uint32_t Second, uint32_t Weight) {
  return First * (FractionOne - Weight) + Second * Weight;
}

uint8_t Blend(uint8_t Upper, uint8_t UpperNext, uint8_t Lower, uint8_t LowerNext, uint32_t Across, uint32_t Down) {
  return static_cast<uint8_t>(Mix(Mix(Upper, UpperNext, Across), Mix(Lower, LowerNext, Across), Down) >>
                              2 * FractionBits);
}

}  // namespace

intptr_t OpticalCentreTop(size_t ScreenHeight, size_t ImageHeight) {
  return static_cast<intptr_t>(ScreenHeight * GoldenSectionPerMille / 1000 - ImageHeight / 2);
}

Resolution FitLogoSize(Resolution Image, Resolution Screen) {
  Resolution Size = LogoBox(Screen);
  if (Image.Width * Size.Height < Image.Height * Size.Width) {
    Size.Width = Screen.Height * Image.Width * LogoPercent / 100 / Image.Height;
  } else {
    Size.Height = Screen.Width * Image.Height * LogoPercent / 100 / Image.Width;
  }
  return {std::max<size_t>(Size.Width, 1), std::max<size_t>(Size.Height, 1)};
}

void ScaleImageBilinear(PixelView Source, PixelView Destination) {
  const size_t StepX = Source.Size.Width * FractionOne / Destination.Size.Width;
  const size_t StepY = Source.Size.Height * FractionOne / Destination.Size.Height;
  // Every row samples the same columns.
  std::vector<Sample> Columns(Destination.Size.Width);
  for (size_t X = 0; X < Columns.size(); ++X) Columns[X] = SampleAt(X, StepX, Source.Size.Width);

  for (size_t Y = 0; Y < Destination.Size.Height; ++Y) {
    const Sample Rows = SampleAt(Y, StepY, Source.Size.Height);
    const Pixel* Upper = Source.Row(Rows.First);
    const Pixel* Lower = Source.Row(Rows.Second);
    Pixel* Out = Destination.Row(Y);
    for (const Sample& Column : Columns) {
      const Pixel &P = Upper[Column.First], &R = Upper[Column.Second];
      const Pixel &B = Lower[Column.First], &D = Lower[Column.Second];
      *Out++ = {Blend(P.Blue, R.Blue, B.Blue, D.Blue, Column.Weight, Rows.Weight),
                Blend(P.Green, R.Green, B.Green, D.Green, Column.Weight, Rows.Weight),
                Blend(P.Red, R.Red, B.Red, D.Red, Column.Weight, Rows.Weight), 0};
    }
  }
}

void PlaceImage(PixelView Image, Placement Where, intptr_t X, intptr_t Y) {
  // Other drivers choose the coordinates; this far out nothing is visible, and no sum overflows.
  const auto Tame = [](intptr_t Coordinate) { return std::clamp<intptr_t>(Coordinate, INT32_MIN, INT32_MAX); };
  const Resolution Screen = GetScreenResolution();
  const Corner At = FindCorner(Image.Size, Screen, Where, Tame(X), Tame(Y));
  const auto Columns = Clip(At.X, Image.Size.Width, Screen.Width);
  const auto Rows = Clip(At.Y, Image.Size.Height, Screen.Height);
  if (!Columns || !Rows) return;

  gGraphicsOutput->Blt(gGraphicsOutput, Image.Pixels, EfiBltBufferToVideo, Columns->Skipped, Rows->Skipped,
                       Columns->Start, Rows->Start, Columns->Length, Rows->Length, Image.Size.Width * sizeof(Pixel));
  if (gLogoRecording) UpdateLogoBounds({Columns->Start, Rows->Start, Columns->Length, Rows->Length});
}
