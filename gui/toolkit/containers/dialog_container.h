// The root of every popup and dialog: a page on which the arrows and Tab go round and round.
#pragma once

#include "gui/toolkit/containers/page_container.h"

class CDialogContainer : public CPageContainer {
 public:
  using CPageContainer::CPageContainer;

  void OnEvent(WIDGET_EVENT Event) override;
};
