#pragma once
// Windows' shell, asked to open an address off the window's thread: its
// ShellExecuteExW returns only once it has started the program that opens
// the address (under Wine tens of milliseconds, while the window would wait
// for its repaints).

#include <QUrl>

#include <functional>

namespace ui {

// Hands `url` (a file by its local path, or any other address) to the shell
// on a thread of its own. `failed` is called on the application's thread
// when the shell could not open it.
void OpenThroughShell(const QUrl& url, std::function<void()> failed);

// Has the shell's first work in the process done beforehand, once, on a
// thread of its own: COM's apartment and the look-up of what opens an .htm
// file. Under Wine that first work, done at the moment the progress dialog
// went and the window became active again, made a repaint wait up to 43 ms.
void PrepareShell();

}  // namespace ui
