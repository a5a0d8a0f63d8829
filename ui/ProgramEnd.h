#pragma once
// How the program ends once its window is gone.

namespace ui {

// Ends the process with `status` without waiting for the work left on the
// sheet's threads: a sync the user gave up or a write left behind (a
// cancelled sheet, a window closed during its save) may wait on a slow or
// hung disk for long, and the end of the program's report::SheetThreads
// would wait for it. Nothing that work does matters any more, and the system
// closes what it holds open.
[[noreturn]] void EndProgram(int status);

}  // namespace ui
