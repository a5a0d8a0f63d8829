#include "ui/ShellOpen.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>

#include <objbase.h>
#include <shellapi.h>
#include <shlwapi.h>
#include <windows.h>

#include <string>
#include <mutex>
#include <thread>
#include <utility>

namespace ui {

void OpenThroughShell(const QUrl& url, std::function<void()> failed) {
  const QString target = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile())
                                           : QString::fromUtf8(url.toEncoded());
  std::thread([address = target.toStdWString(), failed = std::move(failed)] {
    // The shell's extensions expect a single-threaded apartment.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // No message box of the shell's own: the window tells the user; the call
    // returns once the opening has been handed on.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpFile = address.c_str();
    info.nShow = SW_SHOWNORMAL;
    const bool opened = ShellExecuteExW(&info) != FALSE;
    if (SUCCEEDED(com)) CoUninitialize();
    // The program ends by _Exit with the application still there
    // (ui/ProgramEnd.h), so the queued call always finds it.
    if (!opened && failed) QMetaObject::invokeMethod(QCoreApplication::instance(), failed, Qt::QueuedConnection);
  }).detach();
}

void PrepareShell() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::thread([] {
      const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
      // Only the look-up's work counts, not what it finds: the opening asks again.
      wchar_t program[MAX_PATH] = {};
      DWORD length = MAX_PATH;
      AssocQueryStringW(ASSOCF_NONE, ASSOCSTR_EXECUTABLE, L".htm", L"open", program, &length);
      if (SUCCEEDED(com)) CoUninitialize();
    }).detach();
  });
}

}  // namespace ui
