// The window closed through the window system while its sheet waits on a disk
// that does not answer (HeldDisk.cpp, preloaded into the program), in its
// sync or in a write: the close request a window manager sends for the title
// bar's close button (WM_DELETE_WINDOW) reaches the window while the progress
// dialog shows, stops the sheet, keeps the earlier one, and the program ends
// although the sync or the write it left behind still waits on the disk.
// Without Xvfb or xdotool the tests are skipped.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>

#include "e2e/window/DesktopSession.h"
#include "e2e/window/DesktopTest.h"
#include "e2e/window/SheetChecks.h"
#include "testsupport/Files.h"

namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using e2e::FailStep;
using e2e::Scaled;
using testsupport::ReadAll;

const QString kProgramClass = u"^newspaper-cost$"_s;
const QByteArray kEarlierSheet = "the earlier sheet";

// Asks for `window` to be closed as a window manager does when its close
// button is pressed: the WM_DELETE_WINDOW message of the ICCCM.
void RequestClose(const QString& display, const QString& window) {
  const QString step = u"ask for window "_s + window + u" to close"_s;
  bool ok = false;
  const xcb_window_t id = window.toUInt(&ok);
  if (!ok) FailStep(step, u"not a window id"_s);
  xcb_connection_t* connection = xcb_connect(display.toLatin1().constData(), nullptr);
  const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> closer(connection, xcb_disconnect);
  if (xcb_connection_has_error(connection) != 0) FailStep(step, u"no connection to "_s + display);
  const auto atom = [&](const char* name) {
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr) FailStep(step, u"no atom "_s + QString::fromLatin1(name));
    const xcb_atom_t value = reply->atom;
    std::free(reply);
    return value;
  };
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = id;
  message.type = atom("WM_PROTOCOLS");
  message.data.data32[0] = atom("WM_DELETE_WINDOW");
  message.data.data32[1] = XCB_CURRENT_TIME;
  const xcb_void_cookie_t sent =
      xcb_send_event_checked(connection, 0, id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
  // The server's answer: it has taken the message, or names what was wrong.
  if (xcb_generic_error_t* error = xcb_request_check(connection, sent)) {
    const int code = error->error_code;
    std::free(error);
    FailStep(step, u"the server refused the message, error "_s + QString::number(code));
  }
}

struct CloseCase {
  const char* name;
  bool scaledFrame;   // at 200 % on 1280 x 1024, where the window is shown in a scrolled frame
  bool escapeFirst;   // Escape in the dialog first, then the idle window is closed
  bool writeHangs;    // the sheet's first write waits on the disk, not its sync
};

void PrintTo(const CloseCase& param, std::ostream* out) { *out << param.name; }

class CloseDuringSave : public e2e::DesktopTest, public testing::WithParamInterface<CloseCase> {
 protected:
  void TearDown() override {
    QFile::remove(HeldDisk());  // the disk answers again
    if (program_.state() != QProcess::NotRunning) {
      program_.kill();
      program_.waitForFinished(5000);
    }
    DesktopTest::TearDown();
  }

  QString HeldDisk() const { return root_ + u"/held-disk"_s; }
  QString Sheet() const { return root_ + u"/app/1.htm"_s; }

  void StartProgram(bool scaledFrame, bool writeHangs) {
    CopyProgram();
    QProcessEnvironment env = PlainEnvironment();
    env.insert(u"LD_PRELOAD"_s, QString::fromUtf8(E2E_HELD_DISK_LIBRARY));
    env.insert(u"NEWSPAPER_HELD_DISK"_s, HeldDisk());
    if (writeHangs) env.insert(u"NEWSPAPER_HELD_WRITES"_s, root_ + u"/app"_s);
    // In the sanitizer build its run-time is not the first library once
    // another is preloaded; elsewhere the option is not read.
    const QString options = env.value(u"ASAN_OPTIONS"_s);
    env.insert(u"ASAN_OPTIONS"_s, (options.isEmpty() ? QString() : options + u':') + u"verify_asan_link_order=0"_s);
    if (scaledFrame) env.insert(u"QT_SCALE_FACTOR"_s, u"2"_s);
    DesktopTest::StartProgram(ProgramCopy(), {}, env);
  }
};

TEST_P(CloseDuringSave, StopsTheSheetKeepsTheEarlierOneAndTheProgramEnds) {
  const CloseCase& param = GetParam();
  {
    QFile earlier(Sheet());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write(kEarlierSheet);
    QFile held(HeldDisk());
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));
  }
  ASSERT_NO_FATAL_FAILURE(StartProgram(param.scaledFrame, param.writeHangs));
  const QStringList before = desktop_->VisibleWindowsOfClass(kProgramClass);

  desktop_->Focus(u"focus the window"_s, window_);
  desktop_->Key(u"calculate with Enter"_s, {u"Return"_s});
  const QString waits =
      param.writeHangs ? u"the sheet's write waits on the disk"_s : u"the sheet's sync waits on the disk"_s;
  if (!e2e::WaitUntil(Scaled(15s), [&] {
        Alive(waits)();
        return QFile::exists(HeldDisk() + u".waiting"_s);
      }))
    FailStep(waits, u"nothing reached the disk"_s);
  const QString shows = u"the progress dialog shows"_s;
  const QString dialog = desktop_->WaitForNewWindow(shows, kProgramClass, before, Scaled(10s), Alive(shows));

  if (param.escapeFirst) {
    desktop_->Focus(u"focus the progress dialog"_s, dialog);
    desktop_->Key(u"cancel with Escape"_s, {u"Escape"_s});
    const QString gone = u"the dialog goes on Escape"_s;
    desktop_->WaitUntilGone(gone, dialog, kProgramClass, Scaled(10s), Alive(gone));
  }
  QElapsedTimer sinceRequest;
  sinceRequest.start();
  RequestClose(display_->name(), window_);
  // A deadline for a program that does not end, not a measure of its speed.
  const bool ended = e2e::WaitUntil(Scaled(10s), [&] { return !ProgramRunning(); });
  ASSERT_TRUE(ended) << "the program still runs after its window was asked to close";
  std::cout << "the program ended " << sinceRequest.elapsed() << " ms after the close request\n";
  EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program_.exitCode(), 0);
  EXPECT_TRUE(QFile::exists(HeldDisk())) << "the disk was let go before the program ended";
  EXPECT_EQ(ReadAll(Sheet()), kEarlierSheet);
  EXPECT_EQ(QDir(root_ + u"/app"_s).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{u"1.htm"_s, u"newspaper-cost"_s}));
  EXPECT_FALSE(QFile::exists(OpenerLog())) << "the opener was called";
}

constexpr CloseCase kCloseCases[] = {
    {"WhileTheDialogShows", false, false, false},
    {"TheScrolledFrameWhileTheDialogShows", true, false, false},
    {"AfterEscapeInTheDialog", false, true, false},
    {"WhileAWriteHangs", false, false, true},
    {"AfterEscapeWhileAWriteHangs", false, true, true},
};

INSTANTIATE_TEST_SUITE_P(Closing, CloseDuringSave, testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
