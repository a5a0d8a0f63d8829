// Ten thousand calculations in a row through the window, good and refused in
// turn, with a letter now and then: every one behaves as the first did, and
// the process's memory stays where it was after the first hundred.
#include <QApplication>
#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <vector>

#include <unistd.h>

#include "ui/Form1.h"
#include "ui/PickCombo.h"
#include "ui/tests/Fakes.h"
#include "widgets/XpB.h"

namespace ui {
namespace {

using namespace Qt::StringLiterals;

// Resident set size now, in bytes.
long CurrentRss() {
  // The second number in statm is the resident set, counted in pages, hence the multiplication by
  // the page size. If the file cannot be read, the result is 0.
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

void Settle() {
  // processEvents() alone leaves deleteLater() objects alive when no event loop is running, so
  // they are deleted here explicitly; otherwise they would pile up and count as memory growth.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

TEST(SoakTest, TenThousandCalculationsKeepBehaviourAndMemory) {
  constexpr int kCalculations = 10000;
  constexpr int kBaselineAfter = 100;
  constexpr long kAllowedGrowth = 5L * 1024 * 1024;

  testing::FakeDesktop desktop;
  Form1 form(desktop.services);
  testing::ShowActive(form);
  form.Text2->setText(u"10000"_s);  // one row
  const QString reportPath = desktop.ReportPath();

  // Refused inputs, taken in turn; each puts its field back afterwards.
  struct Bad {
    std::function<void()> spoil;
    // Must restore a value that is accepted, because the very next pass is a good one and uses the
    // same form.
    std::function<void()> mend;
  };
  // The two A3 texts differ: the refused one starts with a Latin letter, the mended one with a
  // Cyrillic letter.
  const std::vector<Bad> bad = {
      {[&] { form.Text1->setText(u"десять"_s); }, [&] { form.Text1->setText(u"10000"_s); }},
      {[&] { form.Text3->setText(u"0"_s); }, [&] { form.Text3->setText(u"1000"_s); }},
      {[&] { form.Text4->setText(u"-1"_s); }, [&] { form.Text4->setText(u"26,7"_s); }},
      {[&] { form.Text6->setText(u"x"_s); }, [&] { form.Text6->setText(u"1"_s); }},
      {[&] { form.Combo5->setEditText(u"A3"_s); }, [&] { form.Combo5->setEditText(u"А3"_s); }},
      {[&] { form.Combo3->setEditText(QString(4096, u'9')); }, [&] { form.Combo3->setEditText(u"45,5"_s); }},
      {[&] { form.Combo1->setEditText(u"%00<b>"_s); }, [&] { form.Combo1->setEditText(u"840"_s); }},
  };

  int unexpected = 0;
  long baseline = 0;
  for (int i = 0; i < kCalculations; ++i) {
    const bool good = i % 2 == 0;
    // Odd passes walk the list in order: i = 1 takes entry 0, i = 13 entry 6, and i = 15 starts
    // again at entry 0.
    const Bad& spoiled = bad[std::size_t(i / 2) % bad.size()];
    if (!good) spoiled.spoil();
    emit form.XpB1->Click();
    const bool asExpected = good ? desktop.opener.urls.size() == 1 && desktop.notifier.messages.isEmpty()
                                 : desktop.opener.urls.empty() && desktop.notifier.messages.size() == 1;
    // The counter rises for each failure, but only while it is at most 5 are details printed, so a
    // lasting fault does not flood the log.
    if (!asExpected && ++unexpected <= 5) {
      ADD_FAILURE() << "calculation " << i << (good ? " (good)" : " (refused)") << ": "
                    << desktop.opener.urls.size() << " opened, messages: "
                    << desktop.notifier.messages.join(u'\n').toStdString();
    }
    if (!good) spoiled.mend();
    // Passes 1, 51, 101 and so on are odd, so the refused calculation opened nothing and the last
    // address can only be the letter's.
    if (i % 50 == 1) {
      emit form.XpB2->Click();
      if (desktop.opener.urls.empty() || desktop.opener.urls.back().scheme() != u"mailto"_s) ++unexpected;
    }
    // The check above expects exact counts for one pass, so both records must start empty.
    desktop.opener.urls.clear();
    desktop.notifier.messages.clear();
    Settle();
    if (i + 1 == kBaselineAfter) baseline = CurrentRss();
  }
  const long end = CurrentRss();

  EXPECT_EQ(unexpected, 0);
  EXPECT_TRUE(QFile::exists(reportPath));
  // Over the 9900 passes after the baseline, 5 MiB allows about 529 bytes of growth per
  // calculation.
  EXPECT_LE(end - baseline, kAllowedGrowth) << "RSS after " << kBaselineAfter << ": " << baseline / 1024
                                            << " KiB, after " << kCalculations << ": " << end / 1024 << " KiB";
  RecordProperty("rss_after_baseline_kib", int(baseline / 1024));
  RecordProperty("rss_at_end_kib", int(end / 1024));
}

}  // namespace
}  // namespace ui
