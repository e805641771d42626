#include "gui/toolkit/views/ref.h"

void CCounted::Release() {
  // A destructor may hold its own object for a moment; that must not delete it a second time.
  if (--mReferences != 0 || mDying) return;
  mDying = true;
  if (mAlive) *mAlive = false;
  delete this;
}

LifeSign CCounted::GetLifeSign() {
  if (!mAlive) mAlive = std::make_shared<bool>(!mDying);
  return mAlive;
}
