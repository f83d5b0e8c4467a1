// The part rows of a conversion: straight parts, reducers and bends, and the
// cells that every part row ends with.
#include <cmath>

#include "app/program.h"
#include "pcf/pcfdebug.h"
#include "pcf/tessapi.h"
#include "pcf/text_helpers.h"

namespace {

constexpr int kCellsBeforeTag = 10;
constexpr int kCellsBeforeNextComponent = 11;
constexpr int kAngleDecimals = 1;

}  // namespace

void PcfConverter::ReadWeld() {
    bool found = reader.ReadEndPoints();
    memory.RememberWeld(found, reader.p1, reader.p2);
    if (found && !firstWeldRead_) {
        firstWeldRead_ = true;
        const PcfPoint& a = reader.p1;
        const PcfPoint& b = reader.p2;
        // Coinciding end points are a weld without a gap, not one of 1 mm.
        bool coincide = a.x == b.x && a.y == b.y && a.z == b.z;
        writer.SetWeldGap(coincide ? 0 : std::fabs(memory.weldGap));
    }
}

void PcfConverter::BeginPartRow(const std::string& kind) {
    writer.BeginRow();
    writer.WriteCell(std::to_string(partNumber_));
    ++partNumber_;
    writer.WriteCell(kind);
}

void PcfConverter::StraightRow(const std::string& kind) {
    bool found = reader.ReadEndPoints();
    double length = SegmentLength(found, reader.p1, reader.p2);
    BeginPartRow(kind);
    writer.WriteNumberCell(std::fabs(length), program_.LengthDecimals);
    FinishRow();
    writer.EndRow();
}

void PcfConverter::ReducerRow() {
    bool found = reader.ReadEndPoints();
    double length = SegmentLength(found, reader.p1, reader.p2);
    BeginPartRow("reduksjon");
    writer.WriteNumberCell(std::fabs(length), program_.LengthDecimals);
    for (int i = 0; i < 3; ++i) writer.WriteCell("");
    writer.WriteCell(memory.ReducerDirection(reader.p1.size, reader.p2.size));
    FinishRow();
    writer.EndRow();
}

void PcfConverter::BendRow() {
    bool found = reader.ReadEndPoints();
    BeginPartRow("bend");
    double angle = ReadBendAngle(found);
    double tangent = TangentLength(BendRadiusOf(reader.p1), angle);
    writer.WriteNumberCell(std::fabs(tangent), program_.LengthDecimals);
    writer.WriteNumberCell(angle, kAngleDecimals);
    writer.WriteNumberCell(
        memory.RotationAngle(program_.melding, reader.p1, reader.p2, reader.centre),
        kAngleDecimals);
    writer.WriteNumberCell(0, kAngleDecimals);
    writer.WriteCell(memory.rotationWord);
    FinishRow();
    writer.EndRow();
}

double PcfConverter::ReadBendAngle(bool endPointsFound) {
    // Design systems write ANGLE in hundredths of a degree or in degrees; the
    // bend's own points tell which.
    double geometry = 0;
    bool hasGeometry = endPointsFound && reader.centreFound &&
                       GeometryBendAngle(reader.p1, reader.p2, reader.centre, geometry);
    double value = 0;
    // An ANGLE line without a value says nothing either.
    if (!reader.ReadAngle(value) || PcfReader::PickWord(reader.line, 2).empty())
        return hasGeometry ? geometry : 0;
    BendAngleSource source = BendAngleSource::kValueAlone;
    double angle = BendAngle(value, hasGeometry, geometry, source);
    if (source == BendAngleSource::kGeometry)
        program_.textfil.WriteLog(
            "ADVARSEL: " + pcfPath_ + ": vinkel " + PcfReader::PickWord(reader.line, 2) +
            " stemmer ikke med geometrien (" + NumToText(100, 1, geometry) + ")");
    return angle;
}

void PcfConverter::SaddleRow() {
    // An olet is welded onto the run: it adds nothing to the cut lengths, and
    // its size is that of the branch it carries.
    PcfPoint branch;
    reader.ReadBranchPoint(branch);
    BeginPartRow("sadel");
    writer.WriteNumberCell(0, program_.LengthDecimals);
    FinishRow(&branch);
    writer.EndRow();
}

void PcfConverter::FinishRow(const PcfPoint* diameterOf) {
    while (writer.cellCounter < kCellsBeforeTag) writer.WriteCell("");
    WriteTagCell();
    while (writer.cellCounter < kCellsBeforeNextComponent) writer.WriteCell("");
    WriteNextComponentCells();
    writer.WriteCell(NumToText(5, 1, OutsideDiameterOf(diameterOf ? *diameterOf : reader.p1)));
}

void PcfConverter::WriteTagCell() {
    // The line that the end points left current may be the tag itself.
    bool tagged = reader.IsTagLine();
    while (!tagged) {
        if (reader.IsComponentLine() || reader.AtEnd())
            return;
        reader.NextLine();
        tagged = reader.IsTagLine();
    }
    std::string tag = PcfReader::PickWord(reader.line, 2);
    writer.WriteCell(tag == "VIMO" ? "" : tag);
}

void PcfConverter::WriteNextComponentCells() {
    for (;;) {
        reader.SkipToComponent();
        if (reader.componentType == kPcfOpenEnd) {
            reader.NextLine();
            for (const std::string& cell : OpenEndCells(reader.ParsePoint()))
                writer.WriteCell(cell);
            return;
        }
        if (reader.componentType == kPcfWeld && !reader.AtEnd()) {
            ReadWeld();
            continue;
        }
        for (const char* cell : {"FORW", "SB", "El", "", "", "", "", ""}) writer.WriteCell(cell);
        return;
    }
}

double PcfConverter::OutsideDiameterOf(const PcfPoint& point) {
    if (point.tableEntry >= 0)
        return PipeSizeTables::Diameter()[point.tableEntry];
    bool found = false;
    double diameter = PipeSizeTables::OutsideDiameter(point.size, &found);
    if (!found)
        WarnUnknownBore(point.size);
    return diameter;
}

double PcfConverter::BendRadiusOf(const PcfPoint& point) {
    if (point.tableEntry >= 0)
        return PipeSizeTables::StandardRadius()[point.tableEntry];
    bool found = false;
    double radius = PipeSizeTables::BendRadius(point.size, &found);
    if (!found)
        WarnUnknownBore(point.size);
    return radius;
}

void PcfConverter::WarnUnknownBore(int bore) {
    if (!unknownBores_.insert(bore).second)
        return;
    program_.textfil.WriteLog("ADVARSEL: Rørdimensjon " + std::to_string(bore) +
                              " finnes ikke i rørtabellen (" + pcfPath_ + ")");
}
