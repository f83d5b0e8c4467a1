// The spooler window on Qt: its controls are wired to the model, both ways.
#include "gui/spooler_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <chrono>
#include <filesystem>

#include "preview/bender.h"
#include "preview/oppsett.h"
#include "preview/preview.h"
#include "tests/fakes/test_program.h"
#include "tests/gui/qt_test_app.h"

namespace {

namespace fs = std::filesystem;

// Each test points the program's ini file and its spool and log settings at the test's own
// folders, builds the forms, then shows a SpoolerWindow over them. F() reaches the model the
// window wraps, so a test can act on either side and check the other.
class SpoolerWindowQtTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureQtApp();
        Program& p = t.p();
        p.reg.IniPath = (t.work / "solvanta.ini").string();
        p.reg.IniFolder = t.work.string() + "/";
        p.reg.OpenIni(p.reg.IniPath);
        // The folder settings are written with a trailing slash, and both folders exist before the
        // window is shown.
        p.reg.Ini().WriteString("PRINTSERVER", "Spool_Queue", (t.root / "spool").string() + "/");
        p.reg.Ini().WriteString("PRINTSERVER", "LogFiles", (t.root / "log").string() + "/");
        // The cycle's own rules; the watch's test turns the watch on.
        p.reg.Ini().WriteBool("PRINTSERVER", "Spool_Watch", watch);
        fs::create_directories(t.root / "spool");
        fs::create_directories(t.root / "log");
        // preview, oppsett and bendForm are in place before the SpoolerWindow is built from p.
        p.preview = std::make_unique<TPreviewForm>(p);
        p.oppsett = std::make_unique<TOppsettForm>(p);
        p.bendForm = std::make_unique<TBendForm>(p);
        window = std::make_unique<SpoolerWindow>(p);
        window->show();  // shows it offscreen: the model's FormShow runs
    }
    // SetUp reads this flag, so a derived fixture sets it before calling the base SetUp to start
    // with the folder watch on.
    bool watch = false;
    template <typename T>
    T* Child(const QString& text = {}) {
        // With no text, gives the first child of type T. With a text, only children derived from
        // QAbstractButton are compared, so for any other T the call gives nullptr. Which child
        // counts as first follows findChildren's order.
        for (T* child : window->findChildren<T*>()) {
            if (text.isEmpty())
                return child;
            if constexpr (std::is_base_of_v<QAbstractButton, T>)
                if (child->text() == text)
                    return child;
        }
        return nullptr;
    }
    TForm2& F() { return window->Form(); }

    TestProgram t;
    std::unique_ptr<SpoolerWindow> window;
};

// The slider's value is the interval in seconds: 10 gives 10000 ms and 3 gives 3000 ms plus the
// model's text. 0 stops the timer, and the status then reads OFF.
TEST_F(SpoolerWindowQtTest, SliderSetsTheTimerOfTheModelAndTheWindow) {
    QSlider* tid = Child<QSlider>();
    ASSERT_NE(tid, nullptr);
    EXPECT_EQ(tid->value(), 10);
    EXPECT_TRUE(window->TimerActive());
    EXPECT_EQ(window->TimerIntervalMs(), 10000);

    tid->setValue(3);
    EXPECT_EQ(F().Tid, 3);
    EXPECT_EQ(F().TidTekst, "3 seconds");
    EXPECT_EQ(window->TimerIntervalMs(), 3000);
    tid->setValue(0);
    EXPECT_FALSE(window->TimerActive());
    EXPECT_EQ(window->StatusText(), "OFF");
}

TEST_F(SpoolerWindowQtTest, CheckBoxesAndFoldersReachTheModel) {
    QCheckBox* saveArc = Child<QCheckBox>("Move to archive after print");
    QCheckBox* errStop = Child<QCheckBox>("Stop on error");
    ASSERT_NE(saveArc, nullptr);
    ASSERT_NE(errStop, nullptr);
    EXPECT_FALSE(saveArc->isChecked());
    EXPECT_TRUE(errStop->isChecked());

    saveArc->setChecked(true);
    EXPECT_TRUE(F().SaveArc);
    EXPECT_TRUE(F().ArcFolderEnabled);
    errStop->setChecked(false);
    EXPECT_FALSE(F().ErrStop);

    // A folder field takes effect on Enter or on leaving it, not while typed.
    auto edits = window->findChildren<QLineEdit*>();
    // The edits are taken in findChildren order: the first is the spool folder and the third the
    // log folder, as the checks below rely on.
    ASSERT_EQ(edits.size(), 3);
    const std::string before = F().SpoolFolder;
    edits[0]->setFocus();
    edits[0]->selectAll();
    edits[0]->insert("/srv/jo");  // as typed, half way
    EXPECT_EQ(F().SpoolFolder, before);
    edits[0]->insert("bs/");
    // A Return key press sent straight to the edit stands for Enter, and only then does the whole
    // typed path reach the model.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edits[0], &enter);
    EXPECT_EQ(F().SpoolFolder, "/srv/jobs/");
    edits[2]->selectAll();
    edits[2]->insert("/srv/logs/");
    EXPECT_NE(F().LogFolder, "/srv/logs/");
    // A FocusOut event sent directly commits the log folder without moving the focus anywhere.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edits[2], &leave);
    EXPECT_EQ(F().LogFolder, "/srv/logs/");

    // And back: the model's state shows in the controls.
    F().SaveArc = false;
    // SaveArcClick pushes the model's SaveArc value into the check box.
    F().SaveArcClick();
    EXPECT_FALSE(saveArc->isChecked());
}

// The test program's printer offers two printers. A choice in the list sets both the model's
// SpoolPrinter and the printer's index.
TEST_F(SpoolerWindowQtTest, PrinterListIsThePrintersAndAChoiceSelectsThePrinter) {
    QComboBox* printers = Child<QComboBox>();
    ASSERT_NE(printers, nullptr);
    ASSERT_EQ(printers->count(), 2);
    EXPECT_EQ(printers->itemText(0).toStdString(), "Shop printer");
    EXPECT_EQ(printers->itemText(1).toStdString(), "PDF file");

    printers->setCurrentIndex(1);
    EXPECT_EQ(F().SpoolPrinter, "PDF file");
    EXPECT_EQ(t.printer.index, 1);
    printers->setCurrentIndex(0);
    EXPECT_EQ(F().SpoolPrinter, "Shop printer");
    EXPECT_EQ(t.printer.index, 0);

    // The printer set-up dialog's choice shows at once, and becomes the setting.
    t.dialogs.onPrinterSetup = [](Printer& printer) { printer.SetPrinterIndex(1); };
    F().BitBtn1Click();
    EXPECT_EQ(printers->currentText().toStdString(), "PDF file");
    EXPECT_EQ(F().SpoolPrinter, "PDF file");
}

// A saved printer that is not in the list leaves the list on the printer in force. The missing
// name shows in a label and in PrinterWarning.
TEST_F(SpoolerWindowQtTest, APrinterThatIsNotInstalledIsNamedAndThePrinterInForceShown) {
    F().SpoolPrinter = "Office";
    F().SpoolPrinterChange();
    QComboBox* printers = Child<QComboBox>();
    ASSERT_NE(printers, nullptr);
    EXPECT_EQ(printers->currentText().toStdString(), "Shop printer");
    bool named = false;
    for (QLabel* label : window->findChildren<QLabel*>())
        named = named || label->text().contains("\"Office\" not installed");
    EXPECT_TRUE(named);
    EXPECT_EQ(F().PrinterWarning,
              "WARNING: printer \"Office\" is not installed; printing on \"Shop printer\" instead");
}

// With the clock an hour ahead and SettleMs at 0, one TimerTimer call takes bad.pdf at once. The
// printer refuses it, so the status line shows the error and the print lamp turns red, with no
// message box.
TEST_F(SpoolerWindowQtTest, LampsAndStatusLineFollowTheCycle) {
    TestProgram::WriteFile(t.root / "spool" / "bad.pdf", "%PDF");
    t.printer.drawingOk = false;
    F().FileTimeNow = [] { return fs::file_time_type::clock::now() + std::chrono::hours(1); };
    F().SettleMs = 0;
    F().TimerTimer();
    EXPECT_EQ(window->StatusText().toStdString(),
              "*** ERROR printing " + (t.root / "spool" / "bad.pdf").string() + ": refused");
    const Rgb print = window->Lamp(kPrintLamp).Color();
    EXPECT_EQ(print, kLampRed);
    EXPECT_TRUE(t.dialogs.boxes.empty());
}

// With three files waiting, each cycle prints one and restarts the single-shot timer at 0 ms. The
// drawings grow to 1, 2 and then 3, and once the folder is empty the 10000 ms interval is back.
TEST_F(SpoolerWindowQtTest, WaitingJobsFollowEachOtherThenTheIntervalApplies) {
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"})
        TestProgram::WriteFile(t.root / "spool" / name, "%PDF");
    F().FileTimeNow = [] { return fs::file_time_type::clock::now() + std::chrono::hours(1); };
    F().SettleMs = 0;
    ASSERT_EQ(window->TimerIntervalMs(), 10000);
    EXPECT_TRUE(window->TimerSingleShot()) << "each cycle names the next one";
    // Each call stands for a tick of the timer.
    for (std::size_t printed = 1; printed <= 3; ++printed) {
        F().TimerTimer();
        EXPECT_EQ(t.printer.drawings.size(), printed);
        EXPECT_TRUE(window->TimerActive());
        EXPECT_EQ(window->TimerIntervalMs(), 0) << "the next cycle starts from the event loop";
    }
    F().TimerTimer();  // the folder is empty now
    EXPECT_EQ(t.printer.drawings.size(), 3u);
    EXPECT_TRUE(window->TimerActive());
    EXPECT_EQ(window->TimerIntervalMs(), 10000);
}

// The watch's descriptor wakes the event loop: a job moved in is printed long
// before the interval (here a minute) would have come round.
class SpoolerWindowWatchTest : public SpoolerWindowQtTest {
  protected:
    // watch must be set before the base SetUp writes Spool_Watch.
    void SetUp() override {
        watch = true;
        SpoolerWindowQtTest::SetUp();
    }
};

TEST_F(SpoolerWindowWatchTest, AJobMovedInWakesTheEventLoopAndIsPrinted) {
    // Tid 60 followed by TidChange sets a one-minute interval. The cycle on the empty folder then
    // arms the timer for the full minute, checked as more than 50000 ms remaining.
    F().Tid = 60;
    F().TidChange();
    F().FileTimeNow = [] { return fs::file_time_type::clock::now(); };
    t.printer.drawingOk = true;
    ASSERT_TRUE(window->WatchesFolder());
    F().TimerTimer();  // the folder is empty: the next look is a minute away
    ASSERT_GT(window->TimerRemainingMs(), 50000);
    // The job is written outside the spool folder and renamed into it, so it appears there whole
    // in one step.
    TestProgram::WriteFile(t.root / "incoming.pdf", "%PDF-1.4 job");
    fs::rename(t.root / "incoming.pdf", t.root / "spool" / "a.pdf");
    // The event loop runs as the program's would, for at most as long as a
    // busy machine may need; the timer's minute never comes within it.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Each turn waits up to 100 ms for events. The loop stops once something is drawn or after 20
    // seconds, well inside the minute, so a print can only have come from the watch.
    while (t.printer.drawings.empty() && std::chrono::steady_clock::now() < give_up)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    ASSERT_EQ(t.printer.drawings.size(), 1u);
    EXPECT_FALSE(fs::exists(t.root / "spool" / "a.pdf")) << "printed and put away";
}

}  // namespace
