#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Facts of a sheet that are not cells of a part row. A sheet file carries them
// after "END TABLE", each kind in a section of its own:
//
//   BEGIN NAME
//   one item per line, its fields separated by ";"
//   END NAME
//
// A section is written only when it has items. A reader takes the sections it
// knows and passes over any other, and a reader that stops at "END TABLE"
// never sees them. Rows are table rows (1 the first part row). The last field
// of an item is free text and may hold ";" itself.

// A run that does not go on from the row before it along the pipe.
// RUNS: ROW;MARK
struct SheetRunStart {
    int row = 0;
    std::string mark;  // "FRA POS n" or "SEPARAT DEL"
};

// A pipeline of the file after the first (the first is in the header).
// PIPELINES: ROW;SPEC;NAME
struct SheetPipeline {
    int row = 0;  // its first row
    std::string spec;
    std::string name;
};

// A weld: a WELD component of the file, or a joint of two welded parts that
// has none. It lies where the walk goes from rowBefore to rowAfter; 0 on a
// side where no row touches it.
// WELDS: NUMBER;ROWBEFORE;ROWAFTER;DIAMETER;KIND;X;Y;Z;IDENTIFIER
struct SheetWeld {
    std::string number;  // "S1", "S2", ...
    int rowBefore = 0;
    int rowAfter = 0;
    double diameter = 0;  // outside diameter at the joint
    bool field = false;   // "MONTASJE" when made in the field, else "VERKSTED"
    double x = 0, y = 0, z = 0;
    std::string identifier;  // the file's own, when it gives one
};

// A spool, from its first row to the next spool's.
// SPOOLS: ROW;NAME
struct SheetSpool {
    int row = 0;
    std::string name;
};

// The end types of a row's two ends along the walk (BW, FL, SW, PL, SC, or
// empty when the file gives none).
// ENDS: ROW;ENTRY;EXIT
struct SheetRowEnds {
    int row = 0;
    std::string entry;
    std::string exit;
};

struct SheetSections {
    std::vector<SheetRunStart> runs;
    std::vector<SheetPipeline> pipelines;
    std::vector<int> existing;  // EXISTING: ROW, parts that are there already
    std::vector<SheetWeld> welds;
    std::vector<SheetSpool> spools;
    std::vector<SheetRowEnds> ends;

    bool Empty() const;
    void Clear() { *this = SheetSections(); }
};

// The lines of every section that has items, without line ends, one at a time
// to `line`; each is valid only during its call.
void ForEachSheetSectionLine(const SheetSections& sections,
                             const std::function<void(std::string_view)>& line);
// The same lines, gathered.
std::vector<std::string> SheetSectionLines(const SheetSections& sections);

// Takes the lines after "END TABLE" one at a time into `sections`. Lines of
// sections it does not know, lines outside any section and items it cannot
// read are passed over.
class SheetSectionReader {
  public:
    explicit SheetSectionReader(SheetSections& sections) : sections_(sections) {}
    void Take(const std::string& line);
    // Items that were passed over because they could not be read.
    int Rejected() const { return rejected_; }

  private:
    bool TakeItem(const std::string& line);

    SheetSections& sections_;
    std::string open_;  // the section being read, empty outside one
    int rejected_ = 0;
};
