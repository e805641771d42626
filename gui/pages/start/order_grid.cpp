#include "gui/pages/start/order_grid.h"

#include <algorithm>

#include "gui/pages/model/node_widgets.h"

namespace {

ControlValue GetOrder(PAGE_NODE& Grid) { return ListGridOrder(Grid); }

// An id that the grid does not hold leaves the children as they are: a drop only ever moves what is there.
void FollowDrop(PAGE_NODE& Grid, const ControlValue& Dropped) {
  const std::span<const uint16_t> Order = Dropped.Order();
  if (!std::ranges::is_permutation(Order, ListGridOrder(Grid))) return;
  std::vector<Ref<PAGE_NODE>> Children;
  for (const uint16_t Tag : Order) {
    Children.push_back(
        *std::ranges::find(Grid.Children, size_t{Tag}, [](const PAGE_NODE* Child) { return Child->Item.Tag; }));
  }
  Grid.Children = std::move(Children);
}

}  // namespace

constexpr ITEM_TYPE ItemOrderGrid{.GetValue = GetOrder, .OnActivate = FollowDrop};

std::vector<uint16_t> ListGridOrder(const PAGE_NODE& Grid) {
  std::vector<uint16_t> Order;
  for (const PAGE_NODE* Child : Grid.Children) Order.push_back(static_cast<uint16_t>(Child->Item.Tag));
  return Order;
}

void TagGridItems(PAGE_NODE& Grid) {
  Grid.Raise(DIRTY_TEXT);
  UpdateNodeWidgets(&Grid);
}
