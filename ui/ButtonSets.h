#pragma once
// The property sets the window stores for its three styled buttons, with the
// keys spelled as the stored data spells them (lower case).

#include <string_view>

#include "widgets/PropertyBag.h"

namespace ui {

// The stored set of XpB1, XpB2 or XpB3; an empty set for any other name.
xpb::PropertyBag StoredButtonProperties(std::string_view name);

}  // namespace ui
