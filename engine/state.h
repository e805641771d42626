// Where POST and setup stand: the few flags that the engine, the boot flow and both front ends all look at.
#pragma once

#include <cstdint>

struct EFI_CONSOLE_CONTROL_PROTOCOL;
struct EFI_GRAPHICS_OUTPUT_PROTOCOL;

// Ordered, so "setup has been reached" is gPostStatus >= PostStatus::Setup.
enum class PostStatus : uint32_t {
  NotStarted = 0,
  TextPostScreen = 1,
  QuietBootLogo = 2,
  WaitingForHotKeys = 3,
  Setup = 4,
  GraphicalSetup = 5,
  BootMenu = 6,
  Booting = 7,
};

enum class AccessLevel : uint8_t { Undecided = 0, User = 1, Administrator = 2 };

inline PostStatus gPostStatus = PostStatus::NotStarted;
inline unsigned gPostFlowDepth = 0;  // Calls of the POST flow that have not returned.
inline bool gPostHotKeysStarted = false;
inline bool gEnterSetupRequest = false;
inline bool gInSetup = false;
inline AccessLevel gSystemAccessLevel = AccessLevel::Undecided;

inline EFI_GRAPHICS_OUTPUT_PROTOCOL* gGraphicsOutput = nullptr;
inline EFI_CONSOLE_CONTROL_PROTOCOL* gConsoleControl = nullptr;  // Null until the POST screen is set up.

inline bool gValuesChanged = false;  // Set by an edit; the graphical pages clear it.
inline bool gChangesSaved = false;
inline bool gResetRequired = false;

inline uint16_t gCurrentPageIndex = 0;        // The page that the running front end shows.
inline uint16_t gDynamicFormSetListPage = 0;  // The page that lists other drivers' form sets; 0 until it is built.
