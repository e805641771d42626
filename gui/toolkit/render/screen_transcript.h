// What the screen says, as text: a transcript on the debug trace, by which a test rig can follow and drive setup.
//
//   screen: - X,Y,WIDTH,HEIGHT text     a text has gone
//   screen: + X,Y,WIDTH,HEIGHT text     a text has appeared
//   screen: cut X,Y,WIDTH,HEIGHT text   it needs more room than its box or the box around that, and is clipped,
//                                       runs over, or is cut short
//   screen: focus text | text           the texts of the control that now has the focus
//   screen: moving                      a transition has begun; what it shows is traced once it has ended
//   screen: end                         the above are all the changes
//
// Secret texts never appear in it.
#pragma once

#include <string>
#include <vector>

#include "platform/gfx/geometry.h"

class CView;

struct ShownText {
  Gfx::IntRect Area;
  std::u16string Text;
  bool Fits = true;

  bool operator==(const ShownText&) const = default;
};

// The texts in a subtree that are neither hidden, clipped away nor covered by an opaque view of it, bottom to top.
std::vector<ShownText> CollectShownTexts(const CView* Root);

// Those texts on one line.
std::u16string DescribeView(const CView* View);

class CScreenTranscript {
 public:
  // Traces what differs from the last time, and always the end of a transition, which a rig waits for. Both views may
  // be null.
  void Update(const CView* Root, const CView* Focused);

  // Called in each pass while a transition runs; traces only its start.
  void NoteMotion();

 private:
  bool mMoving = false;
  std::vector<ShownText> mTexts;
  std::u16string mFocus;
};
