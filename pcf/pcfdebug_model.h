#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pcf/Matte.h"
#include "pcf/tessapi.h"

class PcfReader;

// A component of the PCF that the sheet shows as a row, or that joins others
// (a weld, a gasket, a part passed over): what it is and where its points
// are. Points are in millimetres whatever the file's unit; bores stay as
// written, in the file's bore unit.
struct PcfComponent {
    static constexpr int kMostBranches = 2;

    int keyword = 0;    // its index in PcfReader::Keywords()
    int pipeline = 0;   // the pipeline block it stands in, from 0
    int line = 0;       // the line of its keyword
    int endPoints = 0;  // END-POINT lines read, the first two kept
    PcfPoint ends[2];
    bool hasCentre = false;
    PcfPoint centre;
    int branchCount = 0;  // BRANCHn-POINTs kept, n = 1 and 2
    PcfPoint branches[kMostBranches];
    // The file's ANGLE word as written, empty when it gives none, and its value.
    std::string angleWord;
    double angle = 0;
    double bendRadius = 0;  // BEND-RADIUS, 0 when not given
    std::string tag;
    // An END-POSITION-OPEN written right after it (welds between): the point
    // of the open end.
    bool hasOpenEnd = false;
    PcfPoint openEnd;

    bool HasPoint() const { return endPoints > 0 || hasCentre || branchCount > 0; }
};

// A pipeline block of the PCF: a PIPELINE-REFERENCE line outside any
// component, with the items under it.
struct PcfPipeline {
    std::string name;  // the reference's whole text
    std::string spec;
};

// A whole PCF as the conversion needs it.
struct PcfModel {
    std::vector<PcfPipeline> pipelines;
    std::vector<PcfComponent> components;  // in file order
    BoreUnit boreUnit = BoreUnit::kMillimetres;
    // The gap of the first WELD with two end points, as a positive length.
    double weldGap = 0;
    int partRows = 0;  // components that give a row
    // Components passed over that the sheet has no symbol for, by keyword in
    // the order met, with their number.
    std::vector<std::pair<std::string, int>> passedOver;
};

// Why a PCF was refused while it was read.
enum class PcfRefusal { kNone, kUnknownUnit, kTooManyParts };

// Reads a PCF whole into a model. A component keyword standing within the
// first three columns of its line starts a component; any other line belongs
// to the component above it, and its points and attributes are read by
// their keyword wherever they stand. A component keyword indented further is
// an item of the component above: it and the lines under it change nothing
// of that part. The reading stops at the first refusal.
class PcfModelReader {
  public:
    // At most this many row parts, and this many other parts that join them,
    // are taken; a file of more is refused as it is read.
    PcfModelReader(PcfReader& reader, int mostRows, int mostOtherParts);

    // Room is made for about `expectedComponents` components at once.
    PcfRefusal Read(PcfModel& model, std::size_t expectedComponents = 0);
    // What the refusal was about: the unit line as written.
    const std::string& RefusedText() const { return refusedText_; }

  private:
    void Take(const struct PcfLine& line);
    void StartComponent(int keyword, int line);
    void EndComponent();
    void StartPipeline(std::string_view name);
    void TakeHeaderItem(std::string_view text);
    void TakeAttribute(std::string_view text, std::string_view word);
    bool Refuse(PcfRefusal why, std::string text);

    PcfReader& reader_;
    const int mostRows_;
    const int mostOtherParts_;
    PcfModel* model_ = nullptr;
    PcfRefusal refusal_ = PcfRefusal::kNone;
    std::string refusedText_;

    double scale_ = 1;  // millimetres per co-ordinate unit
    // A component is being read (the model's last), and whether its lines
    // have come to an item (an indented keyword) whose lines are not its own.
    bool inComponent_ = false;
    bool inItem_ = false;
    bool hasCoords_ = false;
    PcfPoint coords_;  // its first CO-ORDS
    bool tagFound_ = false;
    bool inMaterials_ = false;
    bool componentsMet_ = false;
    int componentsInPipeline_ = 0;
    bool weldGapFound_ = false;
    int otherParts_ = 0;
    // The last row part read, and whether only welds stand between it and
    // the component being read: an open end written there is its.
    int lastRow_ = -1;
    bool openEndMayFollow_ = false;
};

// Text of the PCF as a string of the program: UTF-8 as it stands, else read
// as Windows-1252.
std::string PcfText(std::string_view bytes);
