// Turns device reports into the samples that setup polls. Setup may be slow to ask, so every press, release and wheel
// notch waits in a queue at the place where it happened; only movements are merged.
#pragma once

#include <deque>

#include "board/pointer/pointer_input.h"
#include "platform/protocols/gui_pointer.h"

namespace Board {

struct PointerSample {
  int32_t X = 0;
  int32_t Y = 0;
  PointerButton Button = PointerButton::None;

  bool operator==(const PointerSample&) const = default;
};

class PointerTracker {
 public:
  // The screen coordinates along one axis; End is exclusive.
  struct Span {
    int32_t Begin = 0;
    int32_t End = 1;

    bool operator==(const Span&) const = default;
  };

  // A changed range puts the pointer at its centre.
  void SetRange(Span Across, Span Down);
  void Submit(const PointerInput& Input);
  // Moves on to the next sample, when there is one.
  void Advance();
  // Skips the samples that are waiting, and forgets a held button.
  void Discard();

  const PointerSample& Current() const { return mCurrent; }
  bool IsBusy() const { return !mQueue.empty() || mCurrent.Button != PointerButton::None; }

 private:
  void MoveTo(int32_t X, int32_t Y);
  void ChangeButton(PointerButton Button);
  void EnqueueLatest();

  Span mAcross;
  Span mDown;
  PointerSample mCurrent;
  PointerSample mLatest;
  std::deque<PointerSample> mQueue;
  bool mLatestIsMove = false;
};

}  // namespace Board
