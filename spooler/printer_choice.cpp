/*
 * Matches a printer name from the settings against the installed printers, makes it current, and
 * words the warning for one that is missing.
 */
#include "spooler/printer_choice.h"

#include "platform/printer.h"

int FindInstalledPrinter(const std::vector<std::string>& names, const std::string& name) {
    // The loop keeps going after a match: names {"A", "B", "A"} searched for "A" give 2.
    int match = -1;
    for (int i = 0; i < static_cast<int>(names.size()); ++i)
        if (names[i] == name)
            match = i;
    return match;
}

std::string PrinterNotInstalledWarning(const std::string& asked, const std::string& used) {
    return "WARNING: printer \"" + asked + "\" is not installed; printing on \"" + used +
           "\" instead";
}

bool SelectPrinterByName(Printer& printer, const std::string& name) {
    if (name.empty())
        return true;
    // A missing name returns before SetPrinterIndex, so the current printer is untouched.
    const int index = FindInstalledPrinter(printer.Printers(), name);
    if (index < 0)
        return false;
    printer.SetPrinterIndex(index);
    return true;
}
