#include "gui/toolkit/loop/deferred_task.h"

#include <utility>

#include "gui/toolkit/views/view.h"

CDeferredTask::CDeferredTask(CView* Owner, std::function<void()> Work)
    : mOwner(Owner), mWork(std::move(Work)), mSerial(CDeferredTaskList::GetInstance().mNextSerial++) {}

CDeferredTask::~CDeferredTask() { Cancel(); }

void CDeferredTask::Schedule() { CDeferredTaskList::GetInstance().mPending.try_emplace(mSerial, this); }

void CDeferredTask::Cancel() { CDeferredTaskList::GetInstance().mPending.erase(mSerial); }

void CDeferredTask::Run() {
  const Ref Self = this;
  // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage): only Schedule fills the list, with tasks that exist.
  Cancel();
  if (const Ref Owner = mOwner.Lock()) mWork();
}

CDeferredTaskList::Batch::Batch() : mOutermost(!std::exchange(GetInstance().mRunning, true)) {}

CDeferredTaskList::Batch::~Batch() {
  if (!mOutermost) return;
  GetInstance().mRunning = false;
  GetInstance().RunPending();
}

CDeferredTaskList& CDeferredTaskList::GetInstance() {
  static auto* const Instance = new CDeferredTaskList;
  return *Instance;
}

// The walk goes from the newest task to the oldest and then starts over. It finds its place anew after each task, which
// may have made, scheduled or destroyed any other.
void CDeferredTaskList::RunPending() {
  const bool Outermost = !std::exchange(mRunning, true);
  uint64_t Position = mNextSerial;
  while (!mPending.empty()) {
    const auto Later = mPending.lower_bound(Position);
    const auto [Serial, Task] = *std::prev(Later == mPending.begin() ? mPending.end() : Later);
    Position = Serial;
    Task->Run();
  }
  if (Outermost) mRunning = false;
}
