#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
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

    // What is asked of every part first, kept together ahead of its points.
    int keyword = 0;      // its index in PcfReader::Keywords()
    int pipeline = 0;     // the pipeline block it stands in, from 0
    int line = 0;         // the line of its keyword
    int endPoints = 0;    // END-POINT lines read, the first two kept
    int branchCount = 0;  // BRANCHn-POINTs kept, n = 1 and 2
    // Its texts in PcfModel::details, -1 when it has none.
    int details = -1;
    bool hasCentre = false;
    // It gets a row of the sheet.
    bool row = false;
    // It is there already (STATUS DOTTED-..., MATERIAL-LIST EXCLUDE): shown
    // where the new parts attach, never made.
    bool existing = false;
    // The file marks it as made in the shop (FABRICATION-ITEM, CATEGORY
    // FABRICATION) or at erection (ERECTION-ITEM, CATEGORY ERECTION).
    bool fabrication = false;
    bool erection = false;
    // Its TAG and the file's ANGLE word as written, in PcfModel::texts; -1
    // when the file gives none (for a TAG also when it says "VIMO").
    int tag = -1;
    int angleWord = -1;
    // An END-POSITION-OPEN written right after it (welds between): its point
    // in PcfModel::openEnds; -1 when there is none.
    int openEnd = -1;

    PcfPoint ends[2];
    PcfPoint centre;
    PcfPoint branches[kMostBranches];
    double angle = 0;       // the value of the ANGLE word
    double bendRadius = 0;  // BEND-RADIUS, 0 when not given

    bool HasPoint() const { return endPoints > 0 || hasCentre || branchCount > 0; }
};
// A component holds no text of its own: a file of many thousand parts is
// read, reordered and dropped as plain bytes.
static_assert(std::is_trivially_copyable_v<PcfComponent>);

// What a component says of itself beyond its points. Texts are whole, as
// written after their keyword.
struct PcfDetails {
    std::string skey;        // its symbol key, in capitals
    std::string itemCode;    // ITEM-CODE, else its MATERIALS item's
    std::string materialId;  // MATERIAL-IDENTIFIER
    // ITEM-DESCRIPTION, else the DESCRIPTION of its item in the MATERIALS
    // section (under its MATERIAL-IDENTIFIER, else its ITEM-CODE).
    std::string description;
    // MATERIAL (or MATERIAL-GRADE), else its MATERIALS item's.
    std::string material;
    // A weld's own identifier (REPEAT-WELD-IDENTIFIER, else
    // WELD-REMARK-NUMBER), never the placeholder "0".
    std::string weldId;
    std::string spoolId;  // SPOOL-IDENTIFIER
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
    std::vector<PcfDetails> details;       // of the components that have any
    std::vector<std::string> texts;        // the components' tags and ANGLE words
    std::vector<PcfPoint> openEnds;        // the points of their open ends
    BoreUnit boreUnit = BoreUnit::kMillimetres;
    // The gap of the first WELD with two end points, as a positive length.
    double weldGap = 0;
    int partRows = 0;  // components that give a row
    // The file says how it is made or joined: a WELD, an end type, a symbol
    // key, an item, a spool, or a part marked as made in the shop or at
    // erection, or as there already. A bare file of points says none of it.
    bool tellsFabrication = false;
    // Components passed over that the sheet has no symbol for, by keyword in
    // the order met, with their number.
    std::vector<std::pair<std::string, int>> passedOver;

    // A component's text by the index it keeps; empty for -1.
    std::string_view Text(int index) const {
        return index >= 0 ? std::string_view(texts[index]) : std::string_view();
    }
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
    // A line of a component that is none of its points.
    void TakeMark(std::string_view text, std::string_view word);
    PcfDetails& DetailsOf(PcfComponent& c);
    int AddText(std::string text);
    void TakeMaterialLine(const struct PcfLine& line, std::string_view word);
    void ResolveMaterials();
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

    // The items of the MATERIALS section: what a component's
    // MATERIAL-IDENTIFIER or ITEM-CODE refers to.
    struct MaterialItem {
        std::string itemCode, description, material;
    };
    std::vector<MaterialItem> materials_;
    std::unordered_map<std::string, int> materialById_, materialByCode_;
    int openMaterial_ = -1;  // the item whose lines are being read
};

// A part the exporter wrote twice: of the same keyword, with its end points
// where the other's are (within 1 mm), in either order.
bool IsCopyOf(const PcfComponent& a, const PcfComponent& b);

// Text of the PCF as a string of the program: UTF-8 as it stands, else read
// as Windows-1252.
std::string PcfText(std::string_view bytes);
