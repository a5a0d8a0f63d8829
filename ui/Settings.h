#pragma once
// The printing house's addresses and telephone numbers, as the order form
// keeps them (order/Letter.h).

#include "order/Letter.h"

namespace ui {
namespace settings = order::settings;
}  // namespace ui
