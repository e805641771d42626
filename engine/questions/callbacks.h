// Calls into the driver that owns an interactive question.
//
// An edit goes: SaveControlValue, the write to the cache, CallQuestionCallback. The driver may then accept, change or
// refuse the new value.
#pragma once

#include <string_view>

#include "engine/forms/tables.h"

// BrowserCallback answers only while one of these two is set.
inline bool gInConfigCallback = false;
inline bool gBrowserCallbackAllowed = false;
// The driver asked to discard the form's changes, so its value must not be written back.
inline bool gDiscardRequested = false;

// On whose behalf a driver runs now; BrowserCallback takes this store when the driver names none.
inline EFI_HII_HANDLE gCallbackHandle = nullptr;
inline uint32_t gCallbackVariableIndex = 0;

// Sets a variable for the length of a scope.
template <class T>
class ScopedValue {
 public:
  ScopedValue(T& Variable, T Value) : mVariable(Variable), mEarlier(Variable) { Variable = Value; }
  ScopedValue(const ScopedValue&) = delete;
  ~ScopedValue() { mVariable = mEarlier; }

 private:
  T& mVariable;
  T mEarlier;
};

// Contexts nest: this one becomes gCallbackHandle and gCallbackVariableIndex; a null handle takes the last one off
// and brings back the one before it.
void PushCallbackContext(EFI_HII_HANDLE HiiHandle, uint32_t VariableIndex);

// A callback context for the length of a scope.
class CallbackContext {
 public:
  CallbackContext(EFI_HII_HANDLE HiiHandle, uint32_t VariableIndex) : mPushed(HiiHandle != nullptr) {
    if (mPushed) PushCallbackContext(HiiHandle, VariableIndex);
  }
  CallbackContext(const CallbackContext&) = delete;
  ~CallbackContext() {
    if (mPushed) PushCallbackContext(nullptr, 0);
  }

 private:
  const bool mPushed;
};

// Text that a driver writes on the console while it runs lands on the graphical screen, and stays there; so while one
// of these lives, the console is watched, and the screen is drawn again once the last of them ends.
class ConsoleWatch {
 public:
  ConsoleWatch();
  ConsoleWatch(const ConsoleWatch&) = delete;
  ~ConsoleWatch();
};

// Keeps an interactive control's value from before the edit; null only forgets the last one.
void SaveControlValue(const CONTROL_RECORD* Control);
// Keeps the typed text of an interactive password for the next callback.
void SavePasswordText(const CONTROL_RECORD* Control, std::u16string_view Text);

// Passes the cached value and caches what the driver leaves. CHANGING is followed by CHANGED; when the driver refuses
// it, the saved value is back in the cache. A driver that does not handle CHANGING does not refuse.
EFI_STATUS CallQuestionCallback(const CONTROL_RECORD& Control, EFI_BROWSER_ACTION Action);
void CallAllQuestionCallbacks(EFI_BROWSER_ACTION Action);
// The periodic call of a timed action.
EFI_STATUS CallTimedActionCallback(const CONTROL_RECORD& Control);

// The bare call; it also carries out the action that the driver requests.
EFI_STATUS CallConfigAccessCallback(EFI_HII_HANDLE HiiHandle, uint16_t QuestionId, IfrType Type,
                                    EFI_IFR_TYPE_VALUE* Value, EFI_BROWSER_ACTION Action);
