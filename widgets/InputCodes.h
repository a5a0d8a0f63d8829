// Key, button and modifier codes the button's events carry: the classic
// desktop's virtual-key codes and its 1/2/4 masks, taken from Qt's input.
#pragma once

#include <Qt>

namespace xpb {

// The space bar's virtual-key code: the key that presses a focused button.
inline constexpr short kVirtualKeySpace = 32;
// The left button's bit of the button mask; a mask below it is "left or none".
inline constexpr short kLeftButtonMask = 1;
inline constexpr short kRightButtonMask = 2;
inline constexpr short kMiddleButtonMask = 4;

// Shift 1, Ctrl 2, Alt 4.
short ShiftMaskOf(Qt::KeyboardModifiers modifiers);
// Left 1, right 2, middle 4; other buttons are not part of the mask.
short ButtonMaskOf(Qt::MouseButtons buttons);
// The virtual-key code of a Qt key (space 32, letters their capital, ...);
// 0 for a key the classic desktop has no code for.
short VirtualKeyOf(int qtKey);

}  // namespace xpb
