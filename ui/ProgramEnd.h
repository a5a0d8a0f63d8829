#pragma once
// How the program ends once its window is gone.

namespace ui {

// Ends the process with `status` without waiting for the work left on the
// save's background threads: a sync the user gave up (a cancelled sheet, a
// window closed during its save) may wait on a slow or hung disk for long,
// and the static objects' destructors would wait for it. Nothing that work
// does matters any more, and the system closes what it holds open.
[[noreturn]] void EndProgram(int status);

}  // namespace ui
