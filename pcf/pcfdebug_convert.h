#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "pcf/Matte.h"
#include "pcf/pcfdebug_model.h"
#include "pcf/pcfdebug_orientation.h"
#include "pcf/pcfdebug_reader.h"
#include "pcf/pipe_walk.h"
#include "pcf/ppv_writer.h"
#include "pcf/sheet_sections.h"

class PcfConverter;
class Program;

// One conversion, from the open PCF to the written sheet file. Everything it
// learns lives here and ends with it.
class PcfConversion {
  public:
    PcfConversion(Program& program, PcfConverter& results, const std::string& pcfPath);
    void Run(const std::string& ppvPath, const std::string& jobFile);

  private:
    bool ReadModel(const std::string& jobFile);
    void WriteSheet(const std::string& ppvPath);
    void WriteHeadingRow();
    void WriteStep(const WalkStep& step);
    void StartRun(const WalkStep& step);
    void StraightRow(const WalkStep& step, const char* kind);
    void BendRow(const WalkStep& step, const char* kind);
    void TeeRow(const WalkStep& step);
    void ReducerRow(const WalkStep& step);
    void SaddleRow(const WalkStep& step, const char* kind);
    void CapRow(const WalkStep& step, const char* kind);
    void YPieceRow(const WalkStep& step, const char* kind);
    void GoOn(const WalkStep& step);

    void BeginPartRow(const WalkStep& step, const char* kind);
    // Cells up to 19 after the part's own ones, and cell 20 when the part has
    // a second size.
    void FinishRow(const WalkStep& step, const PcfPoint* sized, const PcfPoint* second);
    double LengthOfEnds(const PcfComponent& c);
    // Its angle from its ANGLE word and from the angle its points make.
    double BendAngleOf(const PcfComponent& c, bool hasGeometry, double geometry);
    double TableBendRadius(const PcfPoint& end);
    BoreSize SizeOf(const PcfPoint& point);
    std::string DiameterText(const PcfPoint* point);

    const PcfPoint* PointOf(const PcfComponent& c, WalkEntryKind kind, int index) const;
    // The END-POINT where the walk enters the part, else its first one.
    const PcfPoint* EntryEnd(const PcfComponent& c, const WalkStep& step) const;
    void Warn(const std::string& text);
    void WarnAbout(const PcfComponent& c, const std::string& text);
    void CheckEnds(const PcfComponent& c);

    Program& program_;
    PcfConverter& results_;
    const std::string pcfPath_;
    std::uintmax_t pcfBytes_ = 0;
    PcfReader reader_;
    PcfModel model_;
    PipeWalk walk_;
    PpvWriter writer_;
    SheetSections sections_;

    int row_ = 0;                 // the last row written
    std::vector<int> rowOfPart_;  // its row, 0 for a part without one
    // The direction in which the walk went through each part, where it has one.
    std::vector<std::optional<Vector3>> directionOf_;
    // For a tee or a part on a header: its branch's direction and the
    // direction the branch's first bend turns "IN" toward.
    struct BranchFrame {
        Vector3 branch;
        std::optional<Vector3> reference;
        PcfPoint at;  // where the branch starts
    };
    std::unordered_map<int, BranchFrame> branchFrames_;
    RunOrientation orientation_;
    bool runPending_ = false;
    std::string runMark_;
    int pipelineOfRows_ = -1;

    double lastBore_ = -1;
    BoreSize lastSize_;
    std::set<double> unknownBores_;
    std::set<double> radiusWarned_;
    int partsWithoutBore_ = 0;
    int partWarnings_ = 0;
};
