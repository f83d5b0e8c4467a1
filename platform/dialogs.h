#pragma once
#include <functional>
#include <optional>
#include <string>

class Printer;
class TBendForm;

// Everything that would wait for a person goes through this interface, so that
// an unattended run can answer at once.
class Dialogs {
  public:
    using BoxSink = std::function<void(const std::string& title, const std::string& text)>;

    virtual ~Dialogs() = default;
    // A box with one OK button: shown modally, or handed to the sink that a
    // spool cycle set, since a cycle never waits for a person. An unattended
    // box waits for nobody and is the service's own record (log, standard
    // error), so it is kept also while a sink takes the box.
    void MessageBox(const std::string& title, const std::string& text) {
        if (sink_)
            sink_(title, text);
        if (!sink_ || Unattended())
            ShowMessageBox(title, text);
    }
    // While a sink is set, boxes go to it instead of being shown; an empty
    // sink shows them again. Returns the sink that was set before.
    BoxSink DivertBoxes(BoxSink sink) {
        BoxSink before = std::move(sink_);
        sink_ = std::move(sink);
        return before;
    }
    // The folder chooser; empty when cancelled.
    virtual std::optional<std::string> ChooseFolder(const std::string& title,
                                                    const std::string& initial) = 0;
    virtual void Beep() = 0;
    // The print dialog on the given printer; false when cancelled.
    virtual bool PrintDialog(Printer& printer) = 0;
    // The printer set-up dialog.
    virtual void PrinterSetup(Printer& printer) = 0;
    // The bender chooser, shown modally; true when closed with "O&k".
    virtual bool ShowBenderChooser(TBendForm& form) = 0;
    // Whether nobody is there to answer (boxes are logged, not shown).
    virtual bool Unattended() const = 0;

  protected:
    virtual void ShowMessageBox(const std::string& title, const std::string& text) = 0;

  private:
    BoxSink sink_;
};

// Boxes go to the sink for as long as this object lives.
class BoxDiversion {
  public:
    BoxDiversion(Dialogs& dialogs, Dialogs::BoxSink sink)
        : dialogs_(dialogs), before_(dialogs.DivertBoxes(std::move(sink))) {}
    ~BoxDiversion() { dialogs_.DivertBoxes(std::move(before_)); }
    BoxDiversion(const BoxDiversion&) = delete;
    BoxDiversion& operator=(const BoxDiversion&) = delete;

  private:
    Dialogs& dialogs_;
    Dialogs::BoxSink before_;
};
