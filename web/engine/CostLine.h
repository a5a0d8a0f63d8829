#pragma once
// The line the page shows under its fields as the user types: what the whole
// order costs and the price per copy at «Тираж от» and at «Тираж до»,
// costed and written as the sheet's rows are.

#include <string>

#include "report/CheckedOrder.h"

namespace web {

// "Тираж 10 000 экз.: заказ 9 735,47 руб., 0,97 руб. за 1 экз.; тираж 20 000
// экз.: …"; one part when both runs are one, none for a run that cannot be
// costed.
std::string CostLine(const report::CheckedOrder& order);

}  // namespace web
