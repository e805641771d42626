// The scrolling window of the text POST screen, into which other drivers write their messages. Until the window is
// placed below the small logo, messages only collect in the text screen's image.
#pragma once

#include <string_view>

#include "platform/protocols/post_manager.h"

/// An empty window of 80 x 25 cells at the top of the screen.
void ResetPostWindow();

/// Shows the window. The first call moves it, with the messages so far, below that many rows of logo.
void PlacePostWindow(int LogoRows);

/// Repacks the messages so far for a screen of fewer columns. Call it before the screen's size changes.
void NarrowTextScreen(int Columns);

void WritePostMessage(std::u16string_view Text, bool NewLine);

EFI_STATUS EFIAPI DisplayPostMessage(const char16_t* Text);
EFI_STATUS EFIAPI DisplayPostText(const char16_t* Text, PostTextMode Mode);
EFI_STATUS EFIAPI SetPostCursor(size_t Column, size_t Row);
EFI_STATUS EFIAPI GetPostCursor(size_t* Column, size_t* Row);
EFI_STATUS EFIAPI SetPostTextAttribute(uint8_t Attribute);
EFI_STATUS EFIAPI GetPostTextAttribute(uint8_t* Attribute);
