// Key, button and modifier codes the button's events carry: the classic
// desktop's virtual-key codes and its 1/2/4 masks, taken from Qt's input.
#pragma once

#include <Qt>

namespace xpb {

// Shift 1, Ctrl 2, Alt 4.
short ShiftMaskOf(Qt::KeyboardModifiers modifiers);
// Left 1, right 2, middle 4; other buttons are not part of the mask.
short ButtonMaskOf(Qt::MouseButtons buttons);
// The virtual-key code of a Qt key (space 32, letters their capital, ...);
// 0 for a key the classic desktop has no code for.
short VirtualKeyOf(int qtKey);

}  // namespace xpb
