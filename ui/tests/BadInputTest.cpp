// Hostile texts in every field the commands read, through the window: each
// either gives a correct cost sheet (texts that are only shown, numbers that
// read fine) or a refusal that names the field, moves the focus there and
// leaves the earlier sheet as it was. The letter carries every text intact.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "cost/NumberText.h"
#include "report/Windows1251.h"
#include "testsupport/Files.h"
#include "ui/Form1.h"
#include "ui/PickCombo.h"
#include "ui/RequestLetter.h"
#include "ui/Settings.h"
#include "ui/tests/Fakes.h"
#include "widgets/XpB.h"

namespace ui {
namespace {

using testsupport::ReadAll;

using namespace Qt::StringLiterals;

struct FieldInfo {
  const char* name;
  const char* quoted;       // the name the refusal quotes
  const char* focus;        // where a refusal sends the focus
  const char* shownSuffix;  // what follows the text in the sheet's summary; nullptr when not shown as typed
};

const FieldInfo kFields[] = {
    {"Text1", "Тираж от", "Text1", nullptr},
    {"Text2", "Тираж до", "Text2", nullptr},
    {"Text3", "Шаг расчета", "Text3", nullptr},
    {"Text4", "Цена за кг", "Text4", " руб.</font>"},
    // The derived boxes cannot take the focus; the page list that fills them does.
    {"Text5", "К-во ролей", "Combo4", nullptr},
    {"Text6", "Коэф. полос-ти", "Combo4", nullptr},
    {"Combo1", "Формат", "Combo1", " мм</font>"},
    {"Combo2", "Произ-во", "Combo2", "</font>"},
    {"Combo3", "Плотность", "Combo3", " г/кв. м</font></H1>"},
    {"Combo4", "К-во полос", "Combo4", "</font>"},
    {"Combo5", "Изделие", "Combo5", "</font>"},
};

struct BadText {
  const char* name;
  QString text;
};

const std::vector<BadText>& BadTexts() {
  static const std::vector<BadText> texts = {
      {"empty", u""_s},
      {"blanks", u"  \t "_s},
      {"letters", u"abc"_s},
      {"cyrillic_word", u"десять"_s},
      {"latin_A3", u"A3"_s},                  // Latin A
      {"latin_a_newsprint", u"Гaзетная"_s},  // Latin a
      {"two_commas", u"1,,5"_s},
      {"three_parts", u"1,2,3"_s},
      {"point", u"45.5"_s},
      {"two_points", u"1.2.3"_s},
      {"point_and_comma", u"1.000,5"_s},
      {"exponent", u"1e3"_s},
      {"plus_minus", u"+-5"_s},
      {"trailing_sign", u"5-"_s},
      {"inner_sign", u"1-2"_s},
      {"sign_blank", u"- 5"_s},
      {"int_max", u"2147483647"_s},
      {"int_max_plus_1", u"2147483648"_s},
      {"int_min", u"-2147483648"_s},
      {"int_min_minus_1", u"-2147483649"_s},
      {"nan", u"NaN"_s},
      {"inf", u"inf"_s},
      {"minus_inf", u"-inf"_s},
      {"megabyte_letters", QString(1 << 20, u'x')},
      {"megabyte_digits", QString(1 << 20, u'9')},
      {"control_characters", u"1\u0001\u001b[2J\u007f"_s},
      {"line_breaks", u"10\r\n00"_s},
      {"nul", u"10"_s + QChar(0) + u"00"_s},
      {"lone_high_surrogate", QString(QChar(0xD800))},
      {"lone_low_surrogate", u"1"_s + QChar(0xDC00)},
      {"right_to_left_mark", u"\u200F1000"_s},
      {"right_to_left_override", u"1000\u202E"_s},
      {"no_break_space", u"10\u00A0000"_s},
      {"arabic_indic_digits", u"\u0661\u0660\u0660\u0660"_s},
      {"html", u"<script>alert('&amp;')</script>"_s},
      {"percent", u"%d%s%n%25%00%"_s},
  };
  return texts;
}

// The texts a field takes although they look wrong, because they read as what
// the field holds. The paper kind is only shown and takes everything.
bool Accepted(const std::string& field, const std::string& text) {
  static const std::set<std::string> accepted = {
      "Text3/int_max",        "Text3/int_min",  // one run either way
      "Text4/point",          "Text4/int_max",  "Text4/int_max_plus_1",
      "Combo1/int_max",       "Combo1/int_max_plus_1",
      "Combo3/point",         "Combo3/int_max", "Combo3/int_max_plus_1",
  };
  return field == "Combo2" || accepted.count(field + "/" + text) != 0;
}

// Texts refused on another field than their own, and where the focus goes.
struct RefusedElsewhere {
  const char* fieldAndText;
  const char* quoted;
  const char* focus;
};
const RefusedElsewhere kRefusedElsewhere[] = {
    // A run-from above the run-to with the step up: the range holds no run.
    {"Text1/int_max", "Шаг расчета", "Text3"},
};

const RefusedElsewhere* FindRefusedElsewhere(const std::string& field, const std::string& text) {
  for (const RefusedElsewhere& entry : kRefusedElsewhere) {
    if (field + "/" + text == entry.fieldAndText) return &entry;
  }
  return nullptr;
}

QByteArray Cp1251(const QString& text) { return QByteArray::fromStdString(report::ToWindows1251(text.toStdString())); }

// Typed text as the sheet holds it: markup characters as references, every
// control but tab as the replacement character's reference.
QString AsSheetText(const QString& text) {
  QString sheet;
  for (QChar c : text) {
    const char16_t code = c.unicode();
    if (code == u'&') sheet += u"&amp;"_s;
    else if (code == u'<') sheet += u"&lt;"_s;
    else if (code == u'>') sheet += u"&gt;"_s;
    else if (code == u'"') sheet += u"&quot;"_s;
    else if ((code < 0x20 && code != u'\t') || (code >= 0x7F && code <= 0x9F)) sheet += u"&#65533;"_s;
    else sheet += c;
  }
  return sheet;
}

class BadInputTest : public ::testing::TestWithParam<std::tuple<int, int>> {
 protected:
  void SetUp() override {
    testing::ShowActive(form);
    form.Text2->setText(u"10000"_s);  // one row: quick
  }

  const FieldInfo& field() const { return kFields[std::get<0>(GetParam())]; }
  const BadText& bad() const { return BadTexts()[std::size_t(std::get<1>(GetParam()))]; }

  void Put(const QString& text) {
    QWidget* widget = form.Control(field().name);
    if (auto* box = qobject_cast<QLineEdit*>(widget)) {
      box->setText(text);
    } else {
      auto* list = qobject_cast<PickCombo*>(widget);
      ASSERT_NE(list, nullptr) << field().name;
      list->setEditText(text);
    }
  }
  // The text as the window holds it.
  QString Held() const {
    QWidget* widget = form.Control(field().name);
    if (auto* box = qobject_cast<QLineEdit*>(widget)) return box->text();
    return qobject_cast<PickCombo*>(widget)->currentText();
  }

  testing::FakeDesktop desktop;
  Form1 form{desktop.services};
};

TEST_P(BadInputTest, CalculateGivesACorrectSheetOrARefusalNamingTheField) {
  emit form.XpB1->Click();
  const QByteArray earlier = ReadAll(desktop.ReportPath());
  ASSERT_FALSE(earlier.isEmpty()) << desktop.notifier.messages.join(u'\n').toStdString();
  desktop.opener.urls.clear();

  form.XpB1->setFocus();  // where a click leaves it
  Put(bad().text);
  emit form.XpB1->Click();

  const QByteArray sheet = ReadAll(desktop.ReportPath());
  // The sheet and the one name handed to the browser last, nothing else.
  const bool accepted = Accepted(field().name, bad().name);
  EXPECT_EQ(desktop.Entries(), testing::SheetAndHanded());
  if (accepted) {
    EXPECT_TRUE(desktop.notifier.messages.isEmpty()) << desktop.notifier.messages.join(u'\n').toStdString();
    ASSERT_EQ(desktop.opener.urls.size(), 1u);
    EXPECT_TRUE(testing::IsHandedSheet(desktop.opener.urls[0], desktop.ReportPath()));
    EXPECT_TRUE(sheet.endsWith(Cp1251(u"ОАО \"Ведрань\"\r\n"_s)));
    if (field().shownSuffix != nullptr) {
      QString shown = Held();
      if (std::string(field().name) == "Text4") {
        shown = QString::fromStdString(cost::ToDecimalComma(shown.toStdString()));  // the price as the sheet shows it
      }
      EXPECT_TRUE(
          sheet.contains(Cp1251(u"\"#FF0000\">"_s + AsSheetText(shown) + QString::fromUtf8(field().shownSuffix))));
    }
  } else {
    const RefusedElsewhere* elsewhere = FindRefusedElsewhere(field().name, bad().name);
    const char* quoted = elsewhere != nullptr ? elsewhere->quoted : field().quoted;
    ASSERT_EQ(desktop.notifier.messages.size(), 1);
    EXPECT_TRUE(desktop.notifier.messages[0].startsWith(u"Поле «"_s + QString::fromUtf8(quoted) + u"»: "_s))
        << desktop.notifier.messages[0].toStdString();
    QWidget* focus = QApplication::focusWidget();
    QWidget* expected = form.Control(elsewhere != nullptr ? elsewhere->focus : field().focus);
    EXPECT_TRUE(focus != nullptr && (focus == expected || focus->parentWidget() == expected))
        << (focus != nullptr ? focus->objectName().toStdString() : "no focus");
    EXPECT_TRUE(desktop.opener.urls.empty());
    EXPECT_EQ(sheet, earlier);
  }
}

// A bad text as a run box's place in the letter shows it: the texts that
// read as numbers by "# ##0", every other text as the box holds it.
QString InRunBoxLine(const BadText& bad, const QString& held) {
  const std::vector<std::pair<std::string, QString>> numbers = {
      {"int_max", u"2147483 647"_s},
      {"int_max_plus_1", u"2147483 648"_s},
      {"int_min", u"-2147483 648"_s},
      {"int_min_minus_1", u"-2147483 649"_s},
      // A text box keeps the first 32 767 characters of the megabyte.
      {"megabyte_digits", QString(32767 - 3, u'9') + u" 999"_s},
  };
  for (const auto& [name, text] : numbers) {
    if (name == bad.name) return text;
  }
  return held;
}

class LetterBadInputTest : public BadInputTest {};

TEST_P(LetterBadInputTest, LetterStaysAMailtoWithSubjectAndBodyHoldingTheText) {
  Put(bad().text);
  emit form.XpB2->Click();

  // The start values (run-to 10000) with the one text as the window holds it
  // (a list's edit field keeps only so much of it); a run box shows a number
  // by "# ##0". The mail program gets each carriage return, typed ones too,
  // as CR LF, and text that is not valid UTF-16 as Qt's UTF-8 makes it.
  const std::string name = field().name;
  const auto shown = [&](const char* box, const QString& start) {
    return name == box ? (name.starts_with("Text") ? InRunBoxLine(bad(), Held()) : Held()) : start;
  };
  QString body = u"ПРОШУ РАССЧИТАТЬ ИЗДАНИЕ ПО СЛЕДУЮЩЕЙ СПЕЦИФИКАЦИИ:         \r"_s
                 u"Тираж: от "_s + shown("Text1", u"10 000"_s) + u" до "_s + shown("Text2", u"10 000"_s) +
                 u" экз.    \r"_s
                 u"Шаг расчета: "_s + shown("Text3", u"1 000"_s) + u" экз.   \r"_s
                 u"Формат изделия: "_s + shown("Combo5", u"А3"_s) + u"        \r"_s
                 u"Количество полос: "_s + shown("Combo4", u"8"_s) + u"        \r"_s
                 u"Формат роля: "_s + shown("Combo1", u"840"_s) + u" мм        \r"_s
                 u"Качество бумаги: "_s + shown("Combo2", u"Газетная"_s) + u"        \r"_s
                 u"Плотность бумаги: "_s + shown("Combo3", u"45,5"_s) + u" г/кв. м"_s;
  body.replace(u"\r"_s, u"\r\n"_s);
  const QString expected = QString::fromUtf8(body.toUtf8());
  // A body that alone passes 32 000 characters of mailto: is more than a mail
  // program is handed on a command line: the letter is refused, with a word.
  if (QUrl::toPercentEncoding(expected).size() > 32000) {
    EXPECT_TRUE(desktop.opener.urls.empty());
    EXPECT_EQ(desktop.notifier.messages,
              QStringList{u"Письмо не открыто: поля заказа слишком длинные для почтовой программы. Сократите их или "
                          u"напишите нам по адресу "_s +
                          QString::fromUtf8(settings::SalesEmailAddress) + u"."_s});
    return;
  }
  ASSERT_EQ(desktop.opener.urls.size(), 1u);
  const QUrl url = desktop.opener.urls[0];
  ASSERT_TRUE(url.isValid()) << url.errorString().toStdString();
  EXPECT_EQ(url.scheme(), u"mailto"_s);
  EXPECT_EQ(url.path(), QString::fromUtf8(settings::SalesEmailAddress));
  const QUrlQuery query(url);
  const auto items = query.queryItems(QUrl::FullyDecoded);
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0].first, u"Subject"_s);
  EXPECT_EQ(items[0].second, QString::fromUtf8(kLetterSubject));
  EXPECT_EQ(items[1].first, u"Body"_s);

  EXPECT_TRUE(items[1].second == expected);  // no dump: the body may hold a megabyte
  EXPECT_TRUE(desktop.notifier.messages.isEmpty());
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
  return std::string(kFields[std::get<0>(info.param)].name) + "_" +
         BadTexts()[std::size_t(std::get<1>(info.param))].name;
}

INSTANTIATE_TEST_SUITE_P(EveryField, BadInputTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(kFields))),
                                            ::testing::Range(0, int(BadTexts().size()))),
                         CaseName);
// The letter reads the run boxes and the lists, not the price or the derived boxes.
INSTANTIATE_TEST_SUITE_P(LetterFields, LetterBadInputTest,
                         ::testing::Combine(::testing::Values(0, 1, 2, 6, 7, 8, 9, 10),
                                            ::testing::Range(0, int(BadTexts().size()))),
                         CaseName);

}  // namespace
}  // namespace ui
