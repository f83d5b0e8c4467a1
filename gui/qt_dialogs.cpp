/*
 * Shows the desktop run's message boxes, folder chooser, beep, printer choosers and bender chooser
 * on Qt Widgets, with the widget in parent as the dialogs' parent. Printing and printer setup
 * share one local chooser that fills a list from the printer object and writes the choice back
 * only when the dialog is accepted. A quiet run with a report callback turns a message box into
 * one line handed to that callback.
 */
#include "gui/qt_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QSpinBox>
#include <QVBoxLayout>

#include "gui/bend_dialog.h"
#include "platform/printer.h"

namespace {

// A small chooser of the current printer, and of the number of copies when
// printing; the printer object of the program is not a Qt printer, so the
// platform's own dialog cannot drive it.
bool ChoosePrinter(QWidget* parent, Printer& printer, const QString& title, bool askCopies) {
    // The dialog lives on the stack, and every widget made with it as parent is deleted with it on
    // return.
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Printer:"), &dialog));
    auto* list = new QComboBox(&dialog);
    list->setObjectName("PrinterList");
    for (const auto& name : printer.Printers()) list->addItem(QString::fromStdString(name));
    list->setCurrentIndex(printer.PrinterIndex());
    layout->addWidget(list);
    QSpinBox* copies = nullptr;
    if (askCopies) {
        auto* label = new QLabel(QStringLiteral("&Copies:"), &dialog);
        layout->addWidget(label);
        copies = new QSpinBox(&dialog);
        copies->setObjectName("Copies");
        copies->setRange(1, Printer::kMaxCopies);
        copies->setValue(printer.Copies());
        label->setBuddy(copies);
        layout->addWidget(copies);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Cancel leaves the printer untouched: its index and copies are set only after OK.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // With an empty list the index is -1, and the printer keeps its current one.
    if (list->currentIndex() >= 0)
        printer.SetPrinterIndex(list->currentIndex());
    if (copies)
        printer.SetCopies(copies->value());
    return true;
}

}  // namespace

void QtDialogs::ShowMessageBox(const std::string& title, const std::string& text) {
    // A box is skipped only when quiet is set and a callback exists; quiet alone still shows it.
    if (quiet && quietReport) {
        quietReport(title + ": " + text);
        return;
    }
    QMessageBox::warning(parent, QString::fromStdString(title), QString::fromStdString(text),
                         QMessageBox::Ok);
}

std::optional<std::string> QtDialogs::ChooseFolder(const std::string& title,
                                                   const std::string& initial) {
    QString chosen = QFileDialog::getExistingDirectory(parent, QString::fromStdString(title),
                                                       QString::fromStdString(initial));
    // An empty result is the dialog cancelled, so there is no folder.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.toStdString();
}

void QtDialogs::Beep() {
    QApplication::beep();
}

bool QtDialogs::PrintDialog(Printer& printer) {
    return ChoosePrinter(parent, printer, QStringLiteral("Print"), true);
}

// The result is dropped: setup asks no copies and its caller gets nothing back.
void QtDialogs::PrinterSetup(Printer& printer) {
    ChoosePrinter(parent, printer, QStringLiteral("Printer setup"), false);
}

bool QtDialogs::ShowBenderChooser(TBendForm& form) {
    return RunBendDialog(form, parent, chooserTimeoutSeconds);
}
