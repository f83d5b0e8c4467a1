// The message window on Qt: each line with its time and whole text, and a
// failed job tried again from it.
#include "gui/melding_view.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include "tests/fakes/test_program.h"
#include "tests/gui/qt_test_app.h"

namespace {

// The first line is expected to carry 12:00:00, the time the test program's clock gives before the
// test sets it; only the second line sees the changed time.
TEST(MeldingWindowQt, LinesShowTheirTimeAndWholeTextAndAFailedJobCanBeRetried) {
    EnsureQtApp();
    TestProgram t;
    TMeldingForm& form = t.p().melding;
    MeldingWindow window(form);
    // The form reaches the window through view. It is cleared at the end because window is
    // destroyed before t, which holds the form.
    form.view = &window;
    std::vector<std::string> retried;
    form.OnRetry = [&](const std::string& job) { retried.push_back(job); };

    // The name is 135 characters long, so the check that the line keeps the whole text, with word
    // wrap on, is not met by a short line.
    const std::string longName = "/srv/spool/" + std::string(120, 'x') + ".pcf";
    // The third argument ties the line to a job. Only such a line enables the retry button, and
    // JobDone later removes the line by that same name.
    form.Melding(10, "*** ERROR converting " + longName + " (2)", longName);
    t.clock.now = "2026-12-10 12:03:04";
    form.Melding(2, "sjekk bøyen");
    QListWidget* list = window.List();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text().toStdString(),
              "12:00:00  *** ERROR converting " + longName + " (2)");
    EXPECT_EQ(list->item(1)->text().toStdString(), "12:03:04  ADVARSEL: sjekk bøyen");
    EXPECT_TRUE(list->wordWrap());

    list->setCurrentRow(1);
    EXPECT_FALSE(window.RetryButton()->isEnabled());  // no job on that line
    list->setCurrentRow(0);
    ASSERT_TRUE(window.RetryButton()->isEnabled());
    window.RetryButton()->click();
    EXPECT_EQ(retried, std::vector<std::string>{longName});

    form.JobDone(longName);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text().toStdString(), "12:03:04  ADVARSEL: sjekk bøyen");
    form.view = nullptr;
}

}  // namespace
