/*
 * Keeps the run's messages as two parallel lists, the shown lines and each line's time and job,
 * and hands both to the view after every change. Melding appends a line, logs it when the program
 * asks for that, and beeps. JobDone drops every line of one job, and Retry passes a line's job to
 * OnRetry.
 */
#include "env/meldinger.h"

#include "app/program.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/shown_text.h"

TMeldingForm::TMeldingForm(Program& program) : program_(program) {}

std::string TMeldingForm::Prefix(int kind) {
    switch (kind) {
        case 1:
            return "FEIL: ";
        case 2:
            return "ADVARSEL: ";
        case 3:
            return "Hint: ";
        case 10:
            return "";
        default: {
            std::string digits = std::to_string(kind);
            // A three-digit kind gets a leading zero: kind 404 gives "Feil nr:0404 ", kind 5 gives
            // "Feil nr:5 ".
            if (digits.size() == 3)
                digits = "0" + digits;
            return "Feil nr:" + digits + " ";
        }
    }
}

void TMeldingForm::Show() {
    if (view)
        view->ShowLines(MeldingListe, Details);
}

void TMeldingForm::Melding(int kind, const std::string& text, const std::string& job) {
    Visible = true;
    std::string line = Prefix(kind) + ShownText(text);
    const std::string now = program_.clock.DateTimeText();
    MeldingListe.push_back(line);
    Details.push_back({now, job});
    Show();
    if (program_.LogMessages) {
        std::string logLine = now + "  " + program_.reg.ComputerName() + "(" +
                              std::to_string(ApplicationHandle) + ") " + line;
        program_.textfil.AppendLineToFile(program_.textfil.LogFile(), logLine);
    }
    program_.dialogs.Beep();
}

void TMeldingForm::JobDone(const std::string& job) {
    if (job.empty())
        return;
    std::size_t kept = 0;
    // Compacts both lists in one pass, moving each kept entry down to slot kept, so other lines
    // keep their order; Details is read at MeldingListe's positions, so both must keep the same
    // length.
    for (std::size_t i = 0; i < MeldingListe.size(); ++i) {
        if (Details[i].job == job)
            continue;
        if (kept != i) {
            MeldingListe[kept] = std::move(MeldingListe[i]);
            Details[kept] = std::move(Details[i]);
        }
        ++kept;
    }
    if (kept == MeldingListe.size())
        return;
    MeldingListe.resize(kept);
    Details.resize(kept);
    Show();
}

bool TMeldingForm::Retry(std::size_t index) {
    if (index >= Details.size() || Details[index].job.empty() || !OnRetry)
        return false;
    OnRetry(Details[index].job);
    return true;
}
