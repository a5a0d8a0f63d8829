#pragma once
// The window's texts are UTF-8 below it and QString in it.

#include <QString>

#include <string_view>

namespace ui {

inline QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}  // namespace ui
