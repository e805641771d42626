// The named events by which other drivers follow the password prompts.
#pragma once

#include "platform/uefi/base.h"

namespace SecurityEvent {

constexpr EFI_GUID PromptStarted = "073E7E01-2611-4E85-B896-A3B6767CBA00"_guid;
// One of these three comes in between.
constexpr EFI_GUID AdministratorAccepted = "541D5A75-95EE-43C7-9E5D-2394DC486249"_guid;
constexpr EFI_GUID UserAccepted = "AB1404CA-4801-4208-98BF-30D521DAD4D3"_guid;
constexpr EFI_GUID AttemptsUsedUp = "D69240C0-DD40-4F2D-9863-4848DA6E615F"_guid;
constexpr EFI_GUID PromptEnded = "B9B038B0-E2B6-4AAB-9435-4165ECFED032"_guid;

constexpr EFI_GUID DrivePromptStarted = "8E8D584A-6E32-44BF-B96E-1D2707C4EB5C"_guid;
constexpr EFI_GUID DrivePromptEnded = "E22AF903-FD6F-4D22-94CE-F849C614C345"_guid;

}  // namespace SecurityEvent
