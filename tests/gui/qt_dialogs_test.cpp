/*
 * Drives the Qt print dialogs from inside their own modal loop. Answer queues a zero-delay timer
 * before making the call, so its callback runs once the dialog is open. The callback finds the
 * active modal dialog, lets the test read and change its widgets by object name, and then accepts
 * or rejects it. The tests check that the print dialog starts from the copies and printer index of
 * a FakePrinter and writes them back, that cancelling leaves them unchanged, and that printer
 * setup has no copies field.
 */
#include "gui/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QSpinBox>
#include <QTimer>
#include <functional>

#include "tests/fakes/fake_platform.h"
#include "tests/gui/qt_test_app.h"

namespace {

// Answers the modal dialog that the call opens: `answer` gets the dialog and
// returns whether to accept it.
bool Answer(const std::function<bool()>& call, const std::function<bool(QDialog&)>& answer) {
    // The answer is queued before call(), because call() opens a modal dialog and returns only
    // when that dialog closes. If no modal dialog is open when the timer fires, the callback does
    // nothing.
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (answer(*dialog))
            dialog->accept();
        else
            dialog->reject();
    });
    return call();
}

TEST(QtDialogsTest, ThePrintDialogSetsPrinterAndCopies) {
    EnsureQtApp();
    QtDialogs dialogs;
    FakePrinter printer;
    printer.SetCopies(2);
    int shownCopies = 0;
    const bool printed = Answer([&] { return dialogs.PrintDialog(printer); },
                                [&](QDialog& dialog) {
                                    auto* copies = dialog.findChild<QSpinBox*>("Copies");
                                    auto* list = dialog.findChild<QComboBox*>("PrinterList");
                                    // A missing widget rejects the dialog, which makes printed
                                    // false and fails the test.
                                    if (!copies || !list)
                                        return false;
                                    shownCopies = copies->value();
                                    copies->setValue(4);
                                    // Index 1 picks the fake's second printer, so its list must
                                    // hold at least two.
                                    list->setCurrentIndex(1);
                                    return true;
                                });
    EXPECT_TRUE(printed);
    EXPECT_EQ(shownCopies, 2) << "the dialog starts from the copies in force";
    EXPECT_EQ(printer.Copies(), 4);
    EXPECT_EQ(printer.PrinterIndex(), 1);

    // Cancelled: nothing changes, nothing is printed.
    const bool cancelled = Answer([&] { return dialogs.PrintDialog(printer); },
                                  [](QDialog& dialog) {
                                      // The copies are changed and the dialog is then rejected, so
                                      // the 4 from the accepted round must stay.
                                      if (auto* copies = dialog.findChild<QSpinBox*>("Copies"))
                                          copies->setValue(9);
                                      return false;
                                  });
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(printer.Copies(), 4);
}

TEST(QtDialogsTest, PrinterSetupAsksNoCopies) {
    EnsureQtApp();
    QtDialogs dialogs;
    FakePrinter printer;
    bool hadCopies = true;
    Answer(
        [&] {
            dialogs.PrinterSetup(printer);
            return true;
        },
        [&](QDialog& dialog) {
            // Only the presence of a spin box named Copies is checked; accepting the setup dialog
            // still leaves the fake at one copy.
            hadCopies = dialog.findChild<QSpinBox*>("Copies") != nullptr;
            return true;
        });
    EXPECT_FALSE(hadCopies);
    EXPECT_EQ(printer.Copies(), 1);
}

}  // namespace
