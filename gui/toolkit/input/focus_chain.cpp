#include "gui/toolkit/input/focus_chain.h"

#include <algorithm>

#include "gui/toolkit/loop/application.h"
#include "gui/toolkit/render/render_manager.h"

Weak<CView> gScrollTarget;

namespace {

enum class Accept { Any, Enabled };

CView* FirstOf(auto Begin, auto End, Accept Which) {
  const auto Found = std::find_if(
      Begin, End, [Which](const auto& Entry) { return Entry.View && (Entry.Enabled || Which == Accept::Any); });
  return Found == End ? nullptr : Found->View.Get();
}

bool IsListed(std::span<CView* const> Views, const CView* View) {
  return std::ranges::find(Views, View) != Views.end();
}

}  // namespace

CFocusChain& CFocusChain::GetInstance() {
  static auto* const Instance = new CFocusChain;
  return *Instance;
}

CFocusChain::Position CFocusChain::FindEntry(const CView* View) const {
  const auto Place = View ? mPlaces.find(View) : mPlaces.end();
  if (Place == mPlaces.end() || Place->second >= mEntries.size()) return mEntries.end();
  const Position Found = mEntries.begin() + static_cast<std::ptrdiff_t>(Place->second);
  return Found->View == View ? Found : mEntries.end();
}

void CFocusChain::IndexEntries() {
  mPlaces.clear();
  for (size_t Index = 0; Index < mEntries.size(); ++Index) {
    if (const CView* View = mEntries[Index].View) mPlaces[View] = Index;
  }
}

void CFocusChain::DropDeadEntries() {
  std::erase_if(mEntries, [](const Entry& Candidate) { return !Candidate.View; });
  IndexEntries();
  mEntriesAfterDrop = mEntries.size();
}

bool CFocusChain::IsEnabled(const CView* View) const {
  const Position Found = FindEntry(View);
  return Found != mEntries.end() && Found->Enabled;
}

CView* CFocusChain::GetKeyTarget() const {
  if (!mFocused->GetKeysToNextEntry()) return mFocused;
  CView* Next = FirstOf(FindEntry(mFocused) + 1, mEntries.end(), Accept::Any);
  return Next ? Next : mFocused.Get();
}

void CFocusChain::OnKey(InputAction Action) {
  const Ref Focused = mFocused.Lock();
  if (!Focused) {
    if (CView* Target = CRenderManager::GetInstance().GetDefaultKeyTarget()) Target->OnKey(Action);
    return;
  }
  if (GetKeyTarget()->OnKey(Action)) return;
  for (Ref Ancestor = Focused->GetParent(); Ancestor; Ancestor = Ancestor->GetParent()) {
    if (Ancestor->OnKey(Action)) return;
  }
}

void CFocusChain::AddEntry(CView* View, bool Enabled) {
  const Position Found = FindEntry(View);
  if (Found != mEntries.end()) {
    mEntries[Found - mEntries.begin()].Enabled = Enabled;
    return;
  }
  // Dropping the dead as often as the chain doubles costs each entry a constant share.
  if (mEntries.size() >= 2 * mEntriesAfterDrop) DropDeadEntries();
  mPlaces[View] = mEntries.size();
  mEntries.push_back({View, Enabled});
}

void CFocusChain::ReorderRun(std::span<CView* const> Views) {
  std::vector<Entry> Ordered;
  for (const CView* View : Views) {
    if (const Position Found = FindEntry(View); Found != mEntries.end()) Ordered.push_back(*Found);
  }
  auto Next = Ordered.begin();
  for (Entry& Place : mEntries) {
    if (Place.View && IsListed(Views, Place.View)) Place = *Next++;
  }
  IndexEntries();
}

void CFocusChain::InsertAfter(CView* Anchor, std::span<CView* const> Views) {
  if (FindEntry(Anchor) == mEntries.end() || IsListed(Views, Anchor)) return;
  std::erase_if(mEntries, [Views](const Entry& Candidate) { return IsListed(Views, Candidate.View); });
  IndexEntries();
  Position Last = FindEntry(Anchor);
  for (CView* View : Views) Last = mEntries.insert(Last + 1, {View, true});
  IndexEntries();
}

void CFocusChain::RemoveRun(CView* Anchor, std::span<CView* const> Views) {
  if (Views.empty() || FindEntry(Anchor) == mEntries.end() || FindEntry(Views.back()) == mEntries.end()) return;
  std::erase_if(mEntries, [Views](const Entry& Candidate) { return IsListed(Views, Candidate.View); });
  IndexEntries();
  if (FindEntry(mFocused) == mEntries.end()) TakeFocusAway();
}

// The focus is gone before the view hears of it: losing it may show a message box, which clears the chain.
void CFocusChain::TakeFocusAway() {
  if (CView* Previous = std::exchange(mFocused, nullptr)) Previous->LoseFocus();
}

void CFocusChain::Clear() {
  if (!CApplication::GetInstance().IsExiting()) TakeFocusAway();
  mFocused = nullptr;
  mEntries.clear();
  mPlaces.clear();
  mEntriesAfterDrop = 0;
}

void CFocusChain::SetFocus(CView* View) {
  if (!IsEnabled(View)) return;
  const Weak Target = View;
  TakeFocusAway();
  if (!IsEnabled(Target)) return;
  // A message box in between has shown the page again, and given the focus to one of its views.
  TakeFocusAway();
  if (!IsEnabled(Target)) return;
  mFocused = Target;
  Target->GainFocus();
}

void CFocusChain::DropFocus(CView* View) {
  if (View == mFocused) TakeFocusAway();
}

void CFocusChain::FocusFirst() { SetFocus(Find(FocusTarget::OldestEnabled)); }

void CFocusChain::EnsureFocus() {
  if (!IsEnabled(mFocused)) FocusFirst();
}

CView* CFocusChain::Find(FocusTarget Target) const {
  const Position Focused = FindEntry(mFocused);
  const bool HasFocus = Focused != mEntries.end();
  switch (Target) {
    case FocusTarget::Previous:
      return HasFocus ? FirstOf(std::reverse_iterator(Focused), mEntries.rend(), Accept::Enabled) : nullptr;
    case FocusTarget::Next: return HasFocus ? FirstOf(Focused + 1, mEntries.end(), Accept::Enabled) : nullptr;
    case FocusTarget::Oldest: return FirstOf(mEntries.begin(), mEntries.end(), Accept::Any);
    case FocusTarget::Newest: return FirstOf(mEntries.rbegin(), mEntries.rend(), Accept::Any);
    case FocusTarget::OldestEnabled: return FirstOf(mEntries.begin(), mEntries.end(), Accept::Enabled);
    case FocusTarget::NewestEnabled: return FirstOf(mEntries.rbegin(), mEntries.rend(), Accept::Enabled);
    case FocusTarget::Focused: return mFocused;
  }
  return nullptr;
}
