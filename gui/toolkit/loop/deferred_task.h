// Work that is put off to the end of the loop pass, so that a burst of changes causes it once. Tasks are also the
// listeners of views: a change schedules them.
#pragma once

#include <functional>
#include <map>

#include "gui/toolkit/views/ref.h"

class CView;

class CDeferredTask : public CCounted {
 public:
  // `Owner` is kept alive while `Work` runs; once it has died, the task does nothing.
  CDeferredTask(CView* Owner, std::function<void()> Work);
  ~CDeferredTask() override;

  void Schedule();
  void Cancel();

 private:
  friend class CDeferredTaskList;

  void Run();

  Weak<CView> mOwner;
  std::function<void()> mWork;
  const uint64_t mSerial;
};

class CDeferredTaskList {
 public:
  // While one lives, the views that gather their layouts do so as they do inside a task, until it ends and runs the
  // tasks: a page that gets a thousand rows lays them out once, not once for each row.
  class Batch {
   public:
    Batch();
    Batch(const Batch&) = delete;
    ~Batch();

   private:
    bool mOutermost;
  };

  static CDeferredTaskList& GetInstance();

  // Runs the scheduled tasks, the newest first, until none is left.
  void RunPending();
  bool IsRunning() const { return mRunning; }

 private:
  friend class CDeferredTask;

  std::map<uint64_t, CDeferredTask*> mPending;  // By the order in which the tasks were made.
  uint64_t mNextSerial = 0;
  bool mRunning = false;
};
