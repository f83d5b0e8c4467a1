#pragma once
#include <functional>
#include <string>
#include <vector>

class Program;

// What the message window keeps beside each line's text.
struct MeldingDetail {
    std::string time;  // "YYYY-MM-DD HH:MM:SS", when the message came
    std::string job;   // the spool job the line is about (its path); empty when none
};

// What the message window's widget does for the model.
class MeldingView {
  public:
    virtual ~MeldingView() = default;
    // Shows the window (without taking the focus) with these lines and their
    // details, repainted at once.
    virtual void ShowLines(const std::vector<std::string>& lines,
                           const std::vector<MeldingDetail>& details) = 0;
};

// The stay-on-top message window "Meldinger": a yellow list of the run's
// messages, each with its time. A failed spool job's line goes once the job
// has printed, and such a job can be tried again from the window.
class TMeldingForm {
  public:
    explicit TMeldingForm(Program& program);

    std::vector<std::string> MeldingListe;
    std::vector<MeldingDetail> Details;  // one per line of MeldingListe
    bool Visible = false;
    // The numeric handle of the main window, used in log lines only.
    long long ApplicationHandle = 0;
    MeldingView* view = nullptr;
    // Tries a failed job again at once (set by the spooler window).
    std::function<void(const std::string& job)> OnRetry;

    // A line for the user, prefixed by its kind (1 FEIL, 2 ADVARSEL, 3 Hint,
    // 10 none); `job` names the spool job it is about.
    void Melding(int kind, const std::string& text, const std::string& job = {});
    static std::string Prefix(int kind);
    // The job printed: its lines are no longer news.
    void JobDone(const std::string& job);
    // The operator asks for the job of line `index` to be tried again; false
    // when the line names no job.
    bool Retry(std::size_t index);

  private:
    void Show();

    Program& program_;
};
