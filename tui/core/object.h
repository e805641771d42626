// The roots of the text-mode classes. An owner constructs an object, initializes it, sets its callback, and then
// loops: Draw, flush, read an action, HandleAction.
#pragma once

#include <functional>
#include <string_view>
#include <variant>

#include "engine/questions/conditions.h"
#include "tui/core/action_reader.h"

// What an object reports to its owner. Views and spans are valid only during the callback.
namespace TuiReport {
struct Cancelled {};
struct Activated {};
struct Selection {
  size_t Index;
};
struct TextEntered {
  std::u16string_view Text;
};
struct PageLink {
  uint16_t Page;
};
struct PageTab {
  uint16_t Page;
};
struct ValueChange {
  uint32_t VariableIndex;
  size_t Offset;
  ByteSpan Value;
};
struct PasswordChange {
  std::u16string_view Text;
};
}  // namespace TuiReport

using TUI_CALLBACK_DATA =
    std::variant<TuiReport::Cancelled, TuiReport::Activated, TuiReport::Selection, TuiReport::TextEntered,
                 TuiReport::PageLink, TuiReport::PageTab, TuiReport::ValueChange, TuiReport::PasswordChange>;
using TuiCallback = std::function<void(const TUI_CALLBACK_DATA&)>;

class TuiObject {
 public:
  TuiObject() = default;
  TuiObject(const TuiObject&) = delete;
  TuiObject& operator=(const TuiObject&) = delete;
  virtual ~TuiObject() = default;

  // Draws into the text screen image and marks the rows.
  virtual EFI_STATUS Draw() { return EFI_SUCCESS; }

  // EFI_UNSUPPORTED is no error: the action was not used, and the owner offers it to the next object.
  virtual EFI_STATUS HandleAction(TUI_ACTION&) { return EFI_UNSUPPORTED; }

  void SetCallback(TuiCallback Callback) { mCallback = std::move(Callback); }

 protected:
  void Report(const TUI_CALLBACK_DATA& Data) const {
    if (mCallback) mCallback(Data);
  }

 private:
  TuiCallback mCallback;
};

enum class TuiFrameType { Main, Title, ItemHelp, KeyHelp, TabBar, Status };

// Where a frame of the text-mode setup lies.
struct TUI_FRAME_LAYOUT {
  TuiFrameType Type;
  int Width;
  int Height;
  int Row;
  int Column;
  uint8_t Foreground;
  uint8_t Background;
};

// What Draw returns for a control that its condition grays out. A hidden one returns EFI_UNSUPPORTED.
constexpr EFI_STATUS DrawnGrayed = 3;

class TuiControl : public TuiObject {
 public:
  // Binds the control to a question or statement. Dialogs that stand for none have an Initialize of their own.
  virtual EFI_STATUS Initialize(const CONTROL_RECORD& Control);

  virtual EFI_STATUS SetFocus(bool) { return EFI_UNSUPPORTED; }
  void SetPosition(int Column, int Row);
  virtual void SetDimensions(int NewWidth, int NewHeight);

  // A colour of 0 leaves that one as it is.
  void SetAttributes(uint8_t NewForeground, uint8_t NewBackground);

  // The rows that the control needs in that frame.
  virtual int GetControlHeight(const TUI_FRAME_LAYOUT&) { return 1; }

  uint8_t Attribute() const { return Foreground | Background; }
  bool Contains(const CLICK_RECORD& Click) const;
  CONTROL_STATUS Status() const;
  bool IsShown() const;

  CONTROL_RECORD ControlInfo{};
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  uint8_t Foreground = 0;
  uint8_t Background = 0;  // Already in bits 4-6.
  bool Focused = false;
  bool Editing = false;  // An edit or a popup of the control's own is open.
  TuiFrameType FrameType = TuiFrameType::Main;
};

// Counts tick actions down to a control's next refresh.
class RefreshCountdown {
 public:
  explicit RefreshCountdown(uint8_t Period = 0) : mPeriod(Period), mLeft(Period) {}

  // True on every Period-th call, and never for a period of 0.
  bool Step() {
    if (mPeriod == 0 || --mLeft != 0) return false;
    mLeft = mPeriod;
    return true;
  }

 private:
  uint8_t mPeriod;
  uint8_t mLeft;
};
