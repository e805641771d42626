// Draws a text in its view, in the view's foreground colour, and sizes the view to it if one of its fit flags is set.
#pragma once

#include <optional>
#include <string>

#include "gui/toolkit/text/text_layout.h"
#include "gui/toolkit/theme.h"
#include "gui/toolkit/views/element.h"

class CTextElement : public CElement {
 public:
  explicit CTextElement(CView* Parent);

  // Copies the text, which may hold colour escapes.
  void SetText(std::u16string_view Text);
  const std::u16string& GetText() const { return mText; }
  // The lines as they would be painted now.
  const CTextLayout& GetLayout();

  void Paint(Gfx::Canvas& Canvas) override;
  std::u16string GetShownText() const override;
  Gfx::IntRect GetTextExtent() const override { return mTextExtent; }

  // Set these before the text, or have the view rendered again afterwards.
  int32_t FontSize = Theme::DefaultFontSize;
  std::optional<EFI_GUID> FontKey;
  Alignment HorizontalAlignment = Alignment::Start;  // Centre and End place the text by its width on one line.
  Alignment VerticalAlignment = Alignment::Centre;
  bool MultiLine = true;  // Otherwise only the first line is shown.
  bool WordWrap = true;   // Otherwise lines break at any character.
  float LineScale = 1;    // A line is FontSize * LineScale + LineGap high.
  float LineGap = 4;
  // In real pixels from the left of the text; see `CTextLayout::Columns`.
  std::vector<TextColumn> Columns;
  int32_t MarginX = 0;
  int32_t MarginY = 0;
  int32_t LeftOffset = 0;  // Moves the text area to the right.
  int32_t RightInset = 0;  // Makes it narrower.
  int32_t BlurRadius = 0;
  int32_t GlowWidth = 4;  // With the view's PaintGlow.
  uint32_t GlowColour = Theme::TextGlow;
  bool CaretShown = false;
  size_t CaretIndex = 0;
  bool Secret = false;  // Keeps the text out of the debug trace. Whatever shows a password sets it.

 private:
  Gfx::Rect GetTextArea(int32_t Width, int32_t Height) const;
  void PrepareLayout(const Gfx::Rect& Area);
  int32_t GetGlowExtra() const;
  int32_t MeasureWidth();
  int32_t MeasureHeight() const;
  void FitView();
  void PaintGlow(Gfx::Canvas& Canvas) const;
  Gfx::IntRect MeasureExtent() const;

  std::u16string mText;
  CTextLayout mLayout;
  Gfx::IntRect mTextExtent;
};
