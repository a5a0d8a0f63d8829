// The calculator as a screen reader meets it: its real window on a private X
// display, a private session bus with at-spi2-core's accessibility bus and
// registry, and the tree read through that bus by python3-pyatspi, the
// library screen readers such as Orca are built on. Each test starts all of
// it afresh and stops it again.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "e2e/window/AccessibilityBus.h"
#include "e2e/window/DesktopSession.h"
#include "e2e/window/DesktopTest.h"
#include "testsupport/Files.h"

namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using e2e::FailStep;
using e2e::Scaled;
using testsupport::ReadAll;

const QString kPython = u"/usr/bin/python3"_s;  // Debian's, where python3-pyatspi lives
const QString kApplication = u"newspaper-cost"_s;

// The tree as a list, depth first; each node keeps its children.
void Flatten(const QJsonArray& nodes, std::vector<QJsonObject>& out) {
  for (const QJsonValue& value : nodes) {
    const QJsonObject node = value.toObject();
    out.push_back(node);
    Flatten(node.value("children"_L1).toArray(), out);
  }
}

QStringList Strings(const QJsonValue& array) {
  QStringList strings;
  for (const QJsonValue& value : array.toArray()) strings << value.toString();
  return strings;
}

class AccessibleWindow : public e2e::DesktopTest {
 protected:
  std::string MissingNeeds() const override {
    if (const QString missing = e2e::AccessibilityBus::MissingTools(); !missing.isEmpty())
      return "the accessibility bus needs the Debian packages " + missing.toStdString();
    if (!QFile::exists(kPython) ||
        e2e::RunTool(u"look for pyatspi"_s, kPython, {u"-c"_s, u"import pyatspi"_s},
                     QProcessEnvironment::systemEnvironment(), Scaled(30s))
                .exitCode != 0)
      return "the tree is read with python3-pyatspi, which is not installed";
    return {};
  }

  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(e2e::MakeFolders(root_, {"bus"}, {"bus"}));
    bus_ = std::make_unique<e2e::AccessibilityBus>(display_->name(), root_ + u"/bus"_s);
    // A copy of the program in the temporary folder, so that its report is
    // written there.
    CopyProgram();
    StartProgram(ProgramCopy(), {}, Environment());
  }

  void TearDown() override {
    StopProgram();
    bus_.reset();
    DesktopTest::TearDown();
  }

  // The program's, and the reader's, on the private accessibility bus.
  QProcessEnvironment Environment() const {
    return e2e::ProgramEnvironment(bus_->environment(desktop_->environment()), root_);
  }

  QStringList ReaderArgs(const QStringList& command) const {
    return QStringList{QString::fromUtf8(E2E_ATSPI_READER), kApplication,
                       QString::number(Scaled(20s).count() / 1000)} +
           command;
  }

  e2e::ToolResult Reader(const QString& step, const QStringList& command) {
    const e2e::ToolResult result = e2e::RunTool(step, kPython, ReaderArgs(command), Environment(), Scaled(60s));
    if (result.exitCode != 0) FailStep(step, QString::fromUtf8(result.err));
    return result;
  }

  // A reader that waits for an event (watch-name, watch-shown, watch-focus),
  // started and listening once constructed.
  class Watcher {
   public:
    Watcher(AccessibleWindow& test, const QString& command, const QStringList& args = {}) {
      process_.setProcessEnvironment(test.Environment());
      process_.start(kPython, test.ReaderArgs(QStringList{command} + args));
      if (!process_.waitForStarted(int(Scaled(10s).count()))) FailStep(u"start "_s + command, process_.errorString());
      const bool ready = e2e::WaitUntil(Scaled(30s), [&] {
        process_.waitForReadyRead(50);
        out_ += process_.readAllStandardOutput();
        return out_.contains("ready\n") || process_.state() != QProcess::Running;
      });
      if (!ready || !out_.contains("ready\n"))
        FailStep(u"start "_s + command, QString::fromUtf8(process_.readAllStandardError()));
    }
    ~Watcher() {
      process_.kill();
      process_.waitForFinished(2000);
    }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    // What the reader printed of the events, once it has seen them.
    QJsonDocument Heard() {
      if (!process_.waitForFinished(int(Scaled(30s).count())) || process_.exitCode() != 0)
        FailStep(u"watch"_s, QString::fromUtf8(process_.readAllStandardError()));
      out_ += process_.readAllStandardOutput();
      return QJsonDocument::fromJson(out_.mid(out_.indexOf("ready\n") + 6));
    }
    // The event's object (watch-name, watch-shown).
    QJsonObject Result() { return Heard().object(); }

   private:
    QProcess process_;
    QByteArray out_;
  };

  // Every object of the window, depth first.
  std::vector<QJsonObject> Tree() {
    const e2e::ToolResult result = Reader(u"read the tree"_s, {u"dump"_s});
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(result.out, &error);
    if (!document.isArray()) FailStep(u"read the tree"_s, error.errorString());
    std::vector<QJsonObject> nodes;
    Flatten(document.array(), nodes);
    return nodes;
  }

  static const QJsonObject* Find(const std::vector<QJsonObject>& tree, const QString& role, const QString& name) {
    for (const QJsonObject& node : tree) {
      if (node.value("role"_L1).toString() == role && node.value("name"_L1).toString() == name) return &node;
    }
    return nullptr;
  }

  std::unique_ptr<e2e::AccessibilityBus> bus_;
};

// What a screen reader hears of a box or list: name, role, its value, its
// description, and whether it is read-only.
struct Heard {
  const char* role;
  const char* name;
  const char* value;  // the text of the box, or of the list's edit box
  const char* description;
  bool readOnly;
};

constexpr Heard kInputs[] = {
    {"text", "Тираж от", "10000", "экз.", false},
    {"text", "Тираж до", "20000", "экз.", false},
    {"text", "Шаг расчета", "1000", "экз.", false},
    {"combo box", "Изделие", "А3", "", false},
    {"combo box", "К-во полос", "8", "", false},
    {"text", "К-во ролей", "1", "", true},
    {"text", "Коэф. полос-ти", "1", "", true},
    {"combo box", "Произ-во", "Газетная", "", false},
    {"combo box", "Плотность", "45,5", "г/кв.м", false},
    {"combo box", "Формат", "840", "мм", false},
    {"text", "Цена за кг", "26,7", "руб.", false},
};

TEST_F(AccessibleWindow, BoxesAndListsAreNamedByTheirCaptionsAndKeepTheirValues) {
  const std::vector<QJsonObject> tree = Tree();
  ASSERT_NE(Find(tree, u"frame"_s, u"Расчет стоимости печати газет на Uniset-70 (По прайсу 2008 года)"_s), nullptr);
  for (const Heard& heard : kInputs) {
    SCOPED_TRACE(heard.name);
    const QJsonObject* node = Find(tree, QString::fromUtf8(heard.role), QString::fromUtf8(heard.name));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->value("description"_L1).toString(), QString::fromUtf8(heard.description));
    const QStringList states = Strings(node->value("states"_L1));
    EXPECT_EQ(states.contains(u"read only"_s), heard.readOnly) << states.join(u", "_s).toStdString();
    EXPECT_EQ(states.contains(u"enabled"_s), !heard.readOnly) << states.join(u", "_s).toStdString();
    QString value = node->value("text"_L1).toString();
    if (QString::fromUtf8(heard.role) == u"combo box"_s) {
      // The list's value is the text of its edit box, a child with the same name.
      const QJsonArray children = node->value("children"_L1).toArray();
      ASSERT_EQ(children.size(), 2);
      EXPECT_EQ(children[0].toObject().value("role"_L1).toString(), u"list"_s);
      const QJsonObject edit = children[1].toObject();
      EXPECT_EQ(edit.value("role"_L1).toString(), u"text"_s);
      EXPECT_EQ(edit.value("name"_L1).toString(), QString::fromUtf8(heard.name));
      EXPECT_TRUE(Strings(node->value("actions"_L1)).contains(u"ShowMenu"_s));
      value = edit.value("text"_L1).toString();
    }
    EXPECT_EQ(value, QString::fromUtf8(heard.value));
  }
}

TEST_F(AccessibleWindow, TheNoticesTheTrimSizeAndTheFooterAreTexts) {
  const std::vector<QJsonObject> tree = Tree();
  QStringList labels;
  for (const QJsonObject& node : tree) {
    if (node.value("role"_L1).toString() == u"label"_s) {
      labels << node.value("name"_L1).toString();
      EXPECT_EQ(node.value("text"_L1).toString(), labels.last());
    }
  }
  ASSERT_EQ(labels.size(), 8) << labels.join(u"\n"_s).toStdString();
  EXPECT_EQ(labels[0], u"ВНИМАНИЕ!"_s);
  EXPECT_EQ(labels[1], u"Наличие бумаги на складах типографии спросите у ведущего заказ менеджера"_s);
  EXPECT_EQ(labels[2], u"Доступ на FTP-сервер типографии осуществляется после подписания договора."_s);
  EXPECT_TRUE(labels[3].startsWith(u"Сдача файлов в работу осуществляется"_s));
  EXPECT_TRUE(labels[4].startsWith(u"При осуществлении допуска файлов"_s));
  EXPECT_TRUE(labels[5].startsWith(u"Типография имеет право отказать"_s));
  EXPECT_EQ(labels[6], u"Обрезной формат: 269 × 400 мм"_s);
  EXPECT_TRUE(labels[7].startsWith(u"ОАО «Ведрань»   Тел.: "_s));
}

TEST_F(AccessibleWindow, ThePressActionOfEachButtonRunsItsCommand) {
  const std::vector<QJsonObject> tree = Tree();
  for (const char* name : {"Рассчитать", "Письмо", "Сайт"}) {
    const QJsonObject* button = Find(tree, u"push button"_s, QString::fromUtf8(name));
    ASSERT_NE(button, nullptr) << name;
    EXPECT_TRUE(Strings(button->value("actions"_L1)).contains(u"Press"_s)) << name;
    EXPECT_TRUE(Strings(button->value("states"_L1)).contains(u"focusable"_s)) << name;
  }
  for (const char* name : {"Сайт", "Письмо", "Рассчитать"}) Reader(u"press "_s + QString::fromUtf8(name), {u"press"_s, QString::fromUtf8(name)});
  QStringList opened;
  for (const QStringList& call : WaitForOpenerCalls(u"the three commands reach the opener"_s, 3, Scaled(20s)))
    opened << call.join(u' ');
  ASSERT_EQ(opened.size(), 3) << opened.join(u"\n"_s).toStdString();
  EXPECT_EQ(opened[0], u"https://vedran-print.example"_s);
  EXPECT_TRUE(opened[1].startsWith(u"mailto:zakaz@vedran-print.example?Subject="_s)) << opened[1].toStdString();
  // The browser gets the sheet under a name of the calculation's own beside
  // "1.htm".
  const QString handed = QUrl(opened[2]).toLocalFile();
  EXPECT_TRUE(QRegularExpression(u"^"_s + QRegularExpression::escape(root_) + u"/app/\\.1\\.htm\\.[A-Za-z0-9]{12}\\.htm$"_s)
                  .match(handed)
                  .hasMatch())
      << opened[2].toStdString();
  EXPECT_TRUE(QFile::exists(root_ + u"/app/1.htm"_s));
  EXPECT_EQ(ReadAll(handed), ReadAll(root_ + u"/app/1.htm"_s));
}

TEST_F(AccessibleWindow, AFormatPickedWithTheKeyboardAnnouncesTheNewTrimSize) {
  // The label's new name, for a reader that follows it, and a notification
  // that appears with it, which a screen reader speaks wherever the focus is.
  Watcher names(*this, u"watch-name"_s);
  Watcher shown(*this, u"watch-shown"_s);

  // From the run box, where the focus starts, to the format list; Down picks "А2".
  desktop_->Focus(u"focus the window"_s, window_);
  desktop_->Key(u"go to the format list and pick the next format"_s, {u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Down"_s});
  const QJsonObject renamed = names.Result();
  EXPECT_EQ(renamed.value("role"_L1).toString(), u"label"_s);
  EXPECT_EQ(renamed.value("name"_L1).toString(), u"Обрезной формат: 400 × 558 мм"_s);
  const QJsonObject notice = shown.Result();
  EXPECT_EQ(notice.value("role"_L1).toString(), u"notification"_s);
  EXPECT_EQ(notice.value("name"_L1).toString(), u"Обрезной формат: 400 × 558 мм"_s);

  const std::vector<QJsonObject> tree = Tree();
  const QJsonObject* format = Find(tree, u"combo box"_s, u"Изделие"_s);
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format->value("children"_L1).toArray()[1].toObject().value("text"_L1).toString(), u"А2"_s);
  EXPECT_NE(Find(tree, u"label"_s, u"Обрезной формат: 400 × 558 мм"_s), nullptr);
  const QJsonObject* announcement = Find(tree, u"notification"_s, u"Обрезной формат: 400 × 558 мм"_s);
  ASSERT_NE(announcement, nullptr);
  EXPECT_FALSE(Strings(announcement->value("states"_L1)).contains(u"showing"_s));
}

// A list's edit box reads as focused while the list has the focus, and a
// screen reader that took it for the focus holds on to it until it is told
// otherwise: leaving the list, the reader hears that the edit box lost the
// focus, as it hears it of the list.
TEST_F(AccessibleWindow, LeavingAListTellsTheReaderItsEditBoxLostTheFocus) {
  Watcher focus(*this, u"watch-focus"_s, {u"К-во полос"_s});
  // From the run box, where the focus starts, through the format list to the pages list.
  desktop_->Focus(u"focus the window"_s, window_);
  desktop_->Key(u"go through the format list to the pages list"_s, {u"Tab"_s, u"Tab"_s, u"Tab"_s, u"Tab"_s});
  const QJsonArray changes = focus.Heard().array();
  const auto lost = [&](const QString& role) {
    return std::any_of(changes.begin(), changes.end(), [&](const QJsonValue& change) {
      const QJsonObject c = change.toObject();
      return c.value("role"_L1).toString() == role && c.value("name"_L1).toString() == u"Изделие"_s &&
             !c.value("focused"_L1).toBool();
    });
  };
  const std::string heard = QJsonDocument(changes).toJson(QJsonDocument::Compact).toStdString();
  EXPECT_TRUE(lost(u"combo box"_s)) << heard;
  EXPECT_TRUE(lost(u"text"_s)) << heard;
}

// What Orca asks of each box to speak it, over the bus (read-boxes): the line
// at offset 0 is the whole text, and the attribute run at every offset, by
// which Orca splits that line, covers the whole text too; a shorter run made
// Orca drop the last character («1000» for 10000).
struct BoxHeard {
  const char* name;
  const char* text;
};

constexpr BoxHeard kBoxes[] = {
    {"Тираж от", "10000"}, {"Тираж до", "20000"}, {"Шаг расчета", "1000"},   {"Изделие", "А3"},
    {"К-во полос", "8"},    {"К-во ролей", "1"},   {"Коэф. полос-ти", "1"},   {"Произ-во", "Газетная"},
    {"Плотность", "45,5"},  {"Формат", "840"},     {"Цена за кг", "26,7"},
};

TEST_F(AccessibleWindow, EveryBoxIsReadAsOneLineAndOneRunOfItsWholeText) {
  const e2e::ToolResult result = Reader(u"read the boxes"_s, {u"read-boxes"_s});
  const QJsonArray boxes = QJsonDocument::fromJson(result.out).array();
  ASSERT_EQ(boxes.size(), qsizetype(std::size(kBoxes))) << result.out.toStdString();
  for (const BoxHeard& heard : kBoxes) {
    SCOPED_TRACE(heard.name);
    const QString text = QString::fromUtf8(heard.text);
    const auto count = int(text.size());
    QJsonObject box;
    for (const QJsonValue& value : boxes) {
      if (value.toObject().value("name"_L1).toString() == QString::fromUtf8(heard.name)) box = value.toObject();
    }
    ASSERT_FALSE(box.isEmpty());
    EXPECT_EQ(box.value("text"_L1).toString(), text);
    EXPECT_EQ(box.value("line"_L1).toArray(), (QJsonArray{text, 0, count}));
    const QJsonArray runs = box.value("runs"_L1).toArray();
    ASSERT_EQ(runs.size(), count + 1);
    for (const QJsonValue& run : runs) EXPECT_EQ(run.toArray(), (QJsonArray{0, count}));
    // The caret stands after the text, where setting it left it, and
    // nothing is selected before the user moves in.
    EXPECT_EQ(box.value("caret"_L1).toInt(), count);
    EXPECT_EQ(box.value("selections"_L1).toArray(), QJsonArray());
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
