#include "gui/toolkit/values/property_list.h"

#include <algorithm>

const NODE_PROPERTY* PropertyList::Find(STYLE_PROPERTY_ID Id) const {
  const auto Last = std::find_if(mProperties.rbegin(), mProperties.rend(),
                                 [Id](const NODE_PROPERTY& Property) { return Property.Id == Id; });
  return Last == mProperties.rend() ? nullptr : &*Last;
}

void PropertyList::Replace(const NODE_PROPERTY& Property) {
  // The last of the key is the one that holds.
  const auto Same = std::ranges::find(mProperties.rbegin(), mProperties.rend(), Property.Id, &NODE_PROPERTY::Id);
  if (Same == mProperties.rend()) return Append(Property);
  *Same = Property;
}
