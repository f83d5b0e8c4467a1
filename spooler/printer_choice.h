#pragma once
#include <string>
#include <vector>

class Printer;

// The index of the installed printer of this name (compared exactly; the last
// of several equal names wins); -1 when none is installed under it.
int FindInstalledPrinter(const std::vector<std::string>& names, const std::string& name);

// The warning for a printer that the settings name but that is not
// installed: it names both the printer asked for and the one that is used.
std::string PrinterNotInstalledWarning(const std::string& asked, const std::string& used);

// Makes the named printer current. An empty name keeps the current one (the
// default queue at start). False when a name is given that is not installed;
// the current printer then stays as it was.
bool SelectPrinterByName(Printer& printer, const std::string& name);
