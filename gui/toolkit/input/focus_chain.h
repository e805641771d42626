// The keyboard focus: the views of the shown page that can take it, in order, and the one that has it.
#pragma once

#include <map>
#include <span>
#include <vector>

#include "engine/actions.h"
#include "gui/toolkit/views/view.h"

// The view of the control that gained the focus last. While `EVENT_FOCUS_IN` climbs the tree, each container takes it
// as its focus link and puts its own view in its place.
extern Weak<CView> gScrollTarget;

// Entries that `CFocusChain::Find` can look for. Previous and Next skip disabled entries and do not wrap around.
enum class FocusTarget { Previous, Next, Oldest, Newest, NewestEnabled, OldestEnabled, Focused };

class CFocusChain {
 public:
  static CFocusChain& GetInstance();

  // Gives the key to the focused view and, until one takes it, to its ancestors; without a focus, to the render
  // manager's default key target.
  void OnKey(InputAction Action);

  // Appends an entry, or updates the one that the view has.
  void AddEntry(CView* View, bool Enabled);
  // Puts the entries of `Views` into that order, in the places that they have between them.
  void ReorderRun(std::span<CView* const> Views);
  // Inserts enabled entries behind the anchor's, if it has one.
  void InsertAfter(CView* Anchor, std::span<CView* const> Views);
  // Removes the entries that `InsertAfter` made.
  void RemoveRun(CView* Anchor, std::span<CView* const> Views);
  void Clear();

  // Does nothing for a view without an enabled entry.
  void SetFocus(CView* View);
  void DropFocus(CView* View);
  void FocusFirst();
  // Runs `FocusFirst` unless an enabled entry has the focus.
  void EnsureFocus();

  CView* Find(FocusTarget Target) const;
  CView* GetFocusedView() const { return mFocused; }

 private:
  struct Entry {
    Weak<CView> View;
    bool Enabled;
  };
  using Position = std::vector<Entry>::const_iterator;

  Position FindEntry(const CView* View) const;
  void DropDeadEntries();
  void IndexEntries();
  bool IsEnabled(const CView* View) const;
  CView* GetKeyTarget() const;
  void TakeFocusAway();

  std::vector<Entry> mEntries;  // The oldest first. Entries of dead views are skipped, and dropped now and then.
  // Where each view's entry is: a page of a thousand rows adds them one by one. A view that died may have left its
  // place to a new one at the same address, so a place counts only when its entry still holds that view.
  std::map<const CView*, size_t> mPlaces;
  size_t mEntriesAfterDrop = 0;
  Weak<CView> mFocused;
};
