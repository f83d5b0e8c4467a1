// One conversion: the PCF read into a model, its parts ordered along the pipe,
// and a row written for every part in that order.
#include "pcf/pcfdebug_convert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "app/program.h"
#include "pcf/pcfdebug.h"
#include "pcf/pcfdebug_fabrication.h"
#include "pcf/pcfdebug_order.h"
#include "pcf/tessapi.h"
#include "pcf/text_helpers.h"
#include "pcf/walk_layout.h"
#include "preview/sheet_table.h"

namespace {

const char* const kHeadings[] = {
    "posnr.",         "rørdel",     "lengd",      "kappvinkel",  "VIMOvinkel",  "stigning",
    "roteringspunkt", "x",          "y",          "z",           "tag",         "ref text 1",
    "ref text 2",     "ref text 3", "ref text 4", "ref verdi 1", "ref verdi 2", "ref verdi 3",
    "ref verdi 4",    "diameter",   "diameter2",  "radius",      "materiale",   "beskrivelse"};

constexpr int kCellsBeforeEntry = 7;
constexpr int kAngleDecimals = 1;
// Parts that join the rows' parts without a row of their own (welds, gaskets,
// parts passed over): far more than any pipeline of a sheet's size has.
constexpr int kMostOtherParts = 10 * SheetTable::kMaxPartRows;
// A sheet file holds little more than this for a sheet of the most rows.
constexpr std::uintmax_t kLargestExpected = 16 << 20;
// Warnings about single parts beyond this number are only counted.
constexpr int kMostPartWarnings = 20;
// How far (in millimetres) a run's first point may lie from a branch's start
// and still begin that branch.
constexpr double kJoinDistance = 1.0;
// A bend whose ANGLE says this (within half a degree) turns back on itself.
constexpr double kHalfTurn = 180;
constexpr double kAgreeingDegrees = 0.5;
// Bends of sizes without a standard radius are bent to 1.5 times their size.
constexpr double kRadiusPerNominal = 1.5;

std::string OneDecimal(double value) {
    return FixedCellText(value, 1, 100);
}

// A bore in its shortest form.
std::string BoreText(double value) {
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

bool SaysHalfTurn(const PcfComponent& c) {
    return c.angleWord >= 0 && (std::fabs(c.angle - kHalfTurn) <= kAgreeingDegrees ||
                                std::fabs(c.angle / 100 - kHalfTurn) <= kAgreeingDegrees);
}

// Whether any two points of the part lie apart: a part with nothing to
// measure has all its points in one.
bool HasExtent(const PcfComponent& c) {
    const PcfPoint* first = nullptr;
    bool extent = false;
    auto see = [&](const PcfPoint& p) {
        if (!first)
            first = &p;
        else if (Length(Between(*first, p)) > 0)
            extent = true;
    };
    for (int i = 0; i < c.endPoints && i < 2; ++i) see(c.ends[i]);
    if (c.hasCentre)
        see(c.centre);
    for (int i = 0; i < c.branchCount; ++i) see(c.branches[i]);
    return extent;
}

// A free text as a cell: the loader ends a row at a line that holds "END
// ROW", so a description never does.
std::string CellText(std::string text) {
    for (std::size_t at = text.find("END ROW"); at != std::string::npos;
         at = text.find("END ROW", at))
        text[at + 3] = '-';
    return text;
}

// What a part is, with its item code in brackets where the file gives one.
std::string DescriptionText(const PcfDetails& d) {
    if (d.itemCode.empty())
        return d.description;
    if (d.description.empty())
        return "(" + d.itemCode + ")";
    return d.description + " (" + d.itemCode + ")";
}

// The foot of the point on the line through a and b.
PcfPoint FootOn(const PcfPoint& a, const PcfPoint& b, const PcfPoint& p) {
    Vector3 ab = Between(a, b);
    double length = Dot(ab, ab);
    double share = length > 0 ? Dot(Between(a, p), ab) / length : 0;
    PcfPoint foot = a;
    foot.x += ab.x * share;
    foot.y += ab.y * share;
    foot.z += ab.z * share;
    return foot;
}

}  // namespace

PcfConversion::PcfConversion(Program& program, PcfConverter& results, const std::string& pcfPath)
    : program_(program),
      results_(results),
      pcfPath_(pcfPath),
      reader_(program.textfil),
      writer_(program.textfil) {}

void PcfConversion::Run(const std::string& ppvPath, const std::string& jobFile) {
    if (!ReadModel(jobFile))
        return;
    WriteSheet(ppvPath);
}

bool PcfConversion::ReadModel(const std::string& jobFile) {
    if (!reader_.OpenPcf(pcfPath_, jobFile))
        return false;
    PcfModelReader modelReader(reader_, SheetTable::kMaxPartRows, kMostOtherParts);
    // Room for the components at once: a terse file holds one in every 80
    // bytes or so. A huge file is refused long before it would need more.
    std::error_code ec;
    pcfBytes_ = std::filesystem::file_size(jobFile.empty() ? pcfPath_ : jobFile, ec);
    if (ec)
        pcfBytes_ = 0;
    const std::size_t expected = static_cast<std::size_t>(
        std::min<std::uintmax_t>(pcfBytes_ / 80, 5 * SheetTable::kMaxPartRows));
    const PcfRefusal refusal = modelReader.Read(model_, expected);
    const int closed = reader_.ClosePcf();
    if (refusal != PcfRefusal::kNone) {
        std::string& why = results_.refusal_;
        if (refusal == PcfRefusal::kUnknownUnit)
            why = "\"" + modelReader.RefusedText() + "\" names a unit this program does not know";
        else
            why = "more than " + std::to_string(SheetTable::kMaxPartRows) +
                  " part rows; a sheet holds no more";
        program_.textfil.WriteLog("FEIL: " + pcfPath_ + ": " + why);
        program_.textfil.FeilNr = refusal == PcfRefusal::kUnknownUnit ? PcfConverter::kUnknownUnit
                                                                      : PcfConverter::kTooManyParts;
        model_ = PcfModel();
        return false;
    }
    return closed == 0;
}

void PcfConversion::WriteSheet(const std::string& ppvPath) {
    walk_ = WalkPipe(WalkPartsOf(model_));
    LayOutAlongWalk(model_.components, walk_);
    const std::size_t parts = model_.components.size();
    rowOfPart_.assign(parts, 0);
    directionOf_.assign(parts, std::nullopt);

    writer_.CreatePpv(ppvPath);
    writer_.Expect(static_cast<std::size_t>(std::min(pcfBytes_, kLargestExpected)));
    // The header names the pipeline of the first row.
    int pipeline = 0;
    for (const WalkStep& step : walk_.steps) {
        const PcfComponent& c = model_.components[step.part];
        if (c.row) {
            pipeline = c.pipeline;
            break;
        }
    }
    const PcfPipeline& first = model_.pipelines[pipeline];
    writer_.WritePpvHeader({pcfPath_, first.spec, first.name, model_.weldGap, 0});
    WriteHeadingRow();
    for (const WalkStep& step : walk_.steps) WriteStep(step);
    // A bare file of points says nothing of what is welded or made where.
    if (model_.tellsFabrication)
        AddFabricationSections(
            model_, walk_, rowOfPart_,
            [this](const PcfPoint& p) { return p.bore != 0 ? SizeOf(p).diameter : 0; }, sections_);
    ForEachSheetSectionLine(sections_,
                            [this](std::string_view line) { writer_.WriteLineAfterTable(line); });
    writer_.EndTable();

    for (const auto& [keyword, count] : model_.passedOver)
        program_.textfil.WriteLog("HINT: " + pcfPath_ + ": " + std::to_string(count) + " " +
                                  keyword + " passed over");
    if (partsWithoutBore_ > 0)
        Warn(pcfPath_ + ": " + std::to_string(partsWithoutBore_) +
             " deler uten boring har diameter 0.0");
    if (partWarnings_ > kMostPartWarnings)
        Warn(pcfPath_ + ": " + std::to_string(partWarnings_ - kMostPartWarnings) +
             " advarsler til om enkeltdeler");
    const int nonFinite = reader_.nonFiniteNumbers + writer_.nonFiniteNumbers;
    if (nonFinite > 0)
        Warn(pcfPath_ + ": " + std::to_string(nonFinite) + " tall uten endelig verdi lest som 0");
    results_.rowsWritten_ = row_;
    // A sheet that could not be written is a failed conversion.
    program_.textfil.FeilNr = writer_.OutputError();
}

void PcfConversion::WriteHeadingRow() {
    writer_.BeginRow();
    for (const char* heading : kHeadings) writer_.WriteCell(heading);
    writer_.EndRow();
}

void PcfConversion::WriteStep(const WalkStep& step) {
    const PcfComponent& c = model_.components[step.part];
    if (!c.row) {
        // A weld, gasket or part passed over: the pipe goes on through it.
        GoOn(step);
        return;
    }
    if (step.runStart)
        StartRun(step);
    const PcfKeyword& keyword = PcfReader::Keywords()[c.keyword];
    switch (keyword.part) {
        case PcfPart::kBendRow:
        case PcfPart::kTeedBendRow:
            BendRow(step, keyword.kind);
            break;
        case PcfPart::kTeeRow:
            TeeRow(step);
            break;
        case PcfPart::kReducerRow:
            ReducerRow(step);
            break;
        case PcfPart::kSaddleRow:
            SaddleRow(step, keyword.kind);
            break;
        case PcfPart::kYPieceRow:
            YPieceRow(step, keyword.kind);
            break;
        case PcfPart::kCapRow:
            CapRow(step, keyword.kind);
            break;
        default:
            StraightRow(step, keyword.kind);
            break;
    }
}

void PcfConversion::StartRun(const WalkStep& step) {
    runPending_ = true;
    const int from = step.fromPart >= 0 && step.fromPart < static_cast<int>(rowOfPart_.size())
                         ? rowOfPart_[step.fromPart]
                         : 0;
    runMark_ = from > 0 ? "FRA POS " + std::to_string(from) : "SEPARAT DEL";
    if (from > 0 && IsCopyOf(model_.components[step.part], model_.components[step.fromPart]))
        WarnAbout(model_.components[step.part],
                  "står der linje " + std::to_string(model_.components[step.fromPart].line) +
                      " står: delen er skrevet to ganger");
    orientation_.Reset();
    // A branch's first bend turns against the run it comes off.
    auto frame = branchFrames_.find(step.fromPart);
    const PcfPoint* entry = PointOf(model_.components[step.part], step.entryKind, step.entryIndex);
    if (frame != branchFrames_.end() && entry &&
        Length(Between(frame->second.at, *entry)) <= kJoinDistance)
        orientation_.Start(frame->second.branch, frame->second.reference);
}

const PcfPoint* PcfConversion::EntryEnd(const PcfComponent& c, const WalkStep& step) const {
    if (step.entryKind == WalkEntryKind::kEnd)
        return PointOf(c, step.entryKind, step.entryIndex);
    return c.endPoints > 0 ? &c.ends[0] : nullptr;
}

const PcfPoint* PcfConversion::PointOf(const PcfComponent& c, WalkEntryKind kind, int index) const {
    return WalkPointOf(c, kind, index);
}

void PcfConversion::Warn(const std::string& text) {
    const std::string line = "ADVARSEL: " + text;
    program_.textfil.WriteLog(line);
    results_.warnings_.push_back(line);
}

void PcfConversion::WarnAbout(const PcfComponent& c, const std::string& text) {
    if (++partWarnings_ > kMostPartWarnings)
        return;
    Warn(pcfPath_ + ": " + PcfReader::Keywords()[c.keyword].keyword + " (linje " +
         std::to_string(c.line) + ") " + text);
}

void PcfConversion::CheckEnds(const PcfComponent& c) {
    if (c.endPoints == 0)
        WarnAbout(c, "har ingen END-POINT");
    else if (c.endPoints == 1)
        WarnAbout(c, "har bare ett END-POINT");
}

void PcfConversion::BeginPartRow(const WalkStep& step, const char* kind) {
    const PcfComponent& c = model_.components[step.part];
    ++row_;
    rowOfPart_[step.part] = row_;
    if (runPending_) {
        // The sheet's first run needs no mark.
        if (row_ > 1)
            sections_.runs.push_back({row_, runMark_});
        runPending_ = false;
    }
    if (pipelineOfRows_ >= 0 && c.pipeline != pipelineOfRows_) {
        const PcfPipeline& pipeline = model_.pipelines[c.pipeline];
        sections_.pipelines.push_back({row_, pipeline.spec, pipeline.name});
    }
    pipelineOfRows_ = c.pipeline;
    results_.anyLength_ = results_.anyLength_ || HasExtent(c);
    writer_.BeginRow();
    char number[16];
    writer_.WriteCell(
        std::string_view(number, std::to_chars(number, number + sizeof number, row_).ptr - number));
    writer_.WriteCell(kind);
}

void PcfConversion::FinishRow(const WalkStep& step, const PcfPoint* sized, const PcfPoint* second) {
    const PcfComponent& c = model_.components[step.part];
    writer_.WriteEmptyCells(kCellsBeforeEntry - writer_.cellCounter);
    // Cells 7 to 9: where the walk enters the part, so that the row can be
    // tied to its part in the model.
    if (const PcfPoint* entry = PointOf(c, step.entryKind, step.entryIndex)) {
        for (double v : {entry->x, entry->y, entry->z}) writer_.WriteFixedCell(v, 1, 100);
    } else {
        for (int i = 0; i < 3; ++i) writer_.WriteCell("");
    }
    writer_.WriteCell(model_.Text(c.tag));
    if (c.openEnd >= 0) {
        for (const std::string& cell : OpenEndCells(model_.openEnds[c.openEnd]))
            writer_.WriteCell(cell);
    } else {
        for (const char* cell : {"FORW", "SB", "El"}) writer_.WriteCell(cell);
        writer_.WriteEmptyCells(5);
    }
    if (!sized || sized->bore == 0)
        ++partsWithoutBore_;
    const std::string diameter = DiameterText(sized);
    writer_.WriteCell(diameter);
    // Cells 20 to 23, up to the last that holds something: a row that has
    // none of them keeps its 20 cells.
    std::string cells[4];
    if (second && second->bore != 0) {
        std::string other = DiameterText(second);
        if (other != diameter)
            cells[0] = std::move(other);
    }
    if (c.details >= 0) {
        const PcfDetails& d = model_.details[c.details];
        cells[2] = CellText(d.material);
        cells[3] = CellText(DescriptionText(d));
    }
    int last = 3;
    while (last >= 0 && cells[last].empty()) --last;
    for (int i = 0; i <= last; ++i) writer_.WriteCell(cells[i]);
    writer_.EndRow();
}

BoreSize PcfConversion::SizeOf(const PcfPoint& point) {
    // Most parts of a file share a few bores.
    if (point.bore == lastBore_)
        return lastSize_;
    BoreSize size = PipeSizeTables::SizeOfBore(point.bore, model_.boreUnit);
    lastBore_ = point.bore;
    lastSize_ = size;
    if (point.bore != 0 && !size.named && unknownBores_.insert(point.bore).second)
        Warn("Rørdimensjon " + BoreText(point.bore) + " finnes ikke i rørtabellen (" + pcfPath_ +
             ")");
    return size;
}

std::string PcfConversion::DiameterText(const PcfPoint* point) {
    if (!point || point->bore == 0)
        return FixedCellText(0, 1, 5);
    return FixedCellText(SizeOf(*point).diameter, 1, 5);
}

void PcfConversion::GoOn(const WalkStep& step) {
    const PcfComponent& c = model_.components[step.part];
    const PcfPoint* entry = PointOf(c, step.entryKind, step.entryIndex);
    const PcfPoint* exit = PointOf(c, step.exitKind, step.exitIndex);
    if (!entry || !exit)
        return;
    if (std::optional<Vector3> direction = Direction(Between(*entry, *exit))) {
        orientation_.GoOn(*direction);
        directionOf_[step.part] = direction;
    }
}

double PcfConversion::LengthOfEnds(const PcfComponent& c) {
    // A part whose ends coincide, or that has fewer than two, has no length:
    // the shop must not read a cut of 1 mm off it.
    return c.endPoints >= 2 ? Length(Between(c.ends[0], c.ends[1])) : 0;
}

void PcfConversion::StraightRow(const WalkStep& step, const char* kind) {
    const PcfComponent& c = model_.components[step.part];
    CheckEnds(c);
    BeginPartRow(step, kind);
    writer_.WriteNumberCell(LengthOfEnds(c), program_.LengthDecimals);
    GoOn(step);
    FinishRow(step, EntryEnd(c, step), nullptr);
}

void PcfConversion::ReducerRow(const WalkStep& step) {
    const PcfComponent& c = model_.components[step.part];
    CheckEnds(c);
    BeginPartRow(step, "reduksjon");
    writer_.WriteNumberCell(LengthOfEnds(c), program_.LengthDecimals);
    for (int i = 0; i < 3; ++i) writer_.WriteCell("");
    // Along the walk: from the end it enters to the other one.
    const PcfPoint* entry = EntryEnd(c, step);
    const PcfPoint* exit = nullptr;
    if (c.endPoints >= 2)
        exit = entry == &c.ends[1] ? &c.ends[0] : &c.ends[1];
    const double from = entry && entry->bore != 0 ? SizeOf(*entry).diameter : 0;
    const double to = exit && exit->bore != 0 ? SizeOf(*exit).diameter : 0;
    writer_.WriteCell(to > from ? "INC" : "DEC");
    GoOn(step);
    FinishRow(step, entry, exit);
}

double PcfConversion::BendAngleOf(const PcfComponent& c, bool hasGeometry, double geometry) {
    // Design systems write ANGLE in hundredths of a degree or in degrees; the
    // bend's own points tell which.
    if (c.angleWord < 0)
        return hasGeometry ? geometry : 0;
    BendAngleSource source = BendAngleSource::kValueAlone;
    const double angle = BendAngle(c.angle, hasGeometry, geometry, source);
    if (source == BendAngleSource::kGeometry)
        Warn(pcfPath_ + ": vinkel " + std::string(model_.Text(c.angleWord)) +
             " stemmer ikke med geometrien (" + OneDecimal(geometry) + ")");
    return angle;
}

double PcfConversion::TableBendRadius(const PcfPoint& end) {
    if (end.bore == 0)
        return 0;
    const BoreSize size = SizeOf(end);
    if (size.entry >= 0)
        return PipeSizeTables::StandardRadius()[size.entry];
    const double nominal = size.named ? size.nominal : size.diameter;
    const double radius = kRadiusPerNominal * nominal;
    if (radiusWarned_.insert(nominal).second)
        Warn(pcfPath_ + ": rørtabellen har ingen bøyeradius for diameter " +
             OneDecimal(size.diameter) + "; " + OneDecimal(radius) + " (1.5 x " +
             BoreText(nominal) + ") er brukt");
    return radius;
}

void PcfConversion::BendRow(const WalkStep& step, const char* kind) {
    const PcfComponent& c = model_.components[step.part];
    const PcfPoint* entry = PointOf(c, step.entryKind, step.entryIndex);
    const PcfPoint* exit = PointOf(c, step.exitKind, step.exitIndex);
    const bool twoEnds =
        entry && exit && step.entryKind == WalkEntryKind::kEnd && step.exitKind == step.entryKind;
    // A "bend" whose ends are in line with its centre turns nowhere, unless
    // it says it turns back on itself (a return bend, its centre between the ends).
    if (twoEnds && c.hasCentre && CentreBetweenEnds(*entry, *exit, c.centre) && !SaysHalfTurn(c)) {
        WarnAbout(c, "har endepunktene på linje med senterpunktet og er tatt som rett rør");
        StraightRow(step, "rør");
        return;
    }
    CheckEnds(c);
    BeginPartRow(step, kind);
    // The angle the bend's own points make, where they make one.
    double geometry = 0;
    const bool hasGeometry =
        entry && exit && c.hasCentre && GeometryBendAngle(*entry, *exit, c.centre, geometry);
    const double angle = BendAngleOf(c, hasGeometry, geometry);
    const PcfPoint* sized = EntryEnd(c, step);
    // The tangent is the model's own centre-to-end where it has one; else
    // the file's bend radius, else the standard radius of its size.
    double tangent = 0;
    const double centreToEnd = twoEnds && c.hasCentre ? Length(Between(*entry, c.centre)) : 0;
    if (centreToEnd > 0)
        tangent = centreToEnd;
    else if (c.bendRadius > 0)
        tangent = TangentLength(c.bendRadius, angle);
    else if (sized)
        tangent = TangentLength(TableBendRadius(*sized), angle);
    writer_.WriteNumberCell(std::fabs(tangent), program_.LengthDecimals);
    writer_.WriteNumberCell(angle, kAngleDecimals);

    // The rotation: how the bend turns about the pipe coming into it, from
    // the bend before it along the run.
    double rotation = 0;
    const bool corner = twoEnds && hasGeometry;
    std::optional<Vector3> in;
    if (corner)
        in = Direction(Between(*entry, c.centre));
    if (!in)
        in = orientation_.Axis();
    std::optional<Vector3> turn;
    if (in && twoEnds)
        turn = Direction(Across(Between(*entry, *exit), *in));
    if (turn) {
        rotation = orientation_.Rotation(*in, *turn);
        std::optional<Vector3> out;
        if (corner)
            out = Direction(Between(c.centre, *exit));
        if (!out) {
            const double radians = angle / DegPerRad;
            out = Direction(Sum(Scaled(*in, std::cos(radians)), Scaled(*turn, std::sin(radians))));
        }
        if (out) {
            orientation_.AfterBend(*in, *turn, *out);
            directionOf_[step.part] = out;
        }
    } else if (twoEnds) {
        GoOn(step);
    } else {
        orientation_.Reset();
    }
    writer_.WriteNumberCell(rotation, kAngleDecimals);
    writer_.WriteNumberCell(0, kAngleDecimals);
    writer_.WriteCell(RotationWord(rotation));
    // A bend with a branch (a teed bend) shows its branch's size beside its own.
    FinishRow(step, sized, c.branchCount > 0 ? &c.branches[0] : nullptr);
}

void PcfConversion::TeeRow(const WalkStep& step) {
    const PcfComponent& c = model_.components[step.part];
    CheckEnds(c);
    BeginPartRow(step, "t-rør");
    writer_.WriteNumberCell(LengthOfEnds(c), program_.LengthDecimals);
    const PcfPoint* entry = PointOf(c, step.entryKind, step.entryIndex);
    const PcfPoint* exit = PointOf(c, step.exitKind, step.exitIndex);
    const PcfPoint* branch = c.branchCount > 0 ? &c.branches[0] : nullptr;
    // Where the branch leaves the run: the centre point, else the foot of
    // the branch point on the run.
    PcfPoint base;
    if (c.hasCentre)
        base = c.centre;
    else if (branch && c.endPoints >= 2)
        base = FootOn(c.ends[0], c.ends[1], *branch);

    std::optional<double> rotation;
    if (branch && entry && exit && step.entryKind == WalkEntryKind::kEnd) {
        // Along the run: the branch's side, from the bend or branch before it.
        std::optional<Vector3> along = Direction(Between(*entry, *exit));
        if (along) {
            orientation_.GoOn(*along);
            directionOf_[step.part] = along;
            std::optional<Vector3> side = Direction(Across(Between(base, *branch), *along));
            if (side) {
                rotation = orientation_.Rotation(*along, *side);
                orientation_.SetReference(*side);
                if (std::optional<Vector3> out = Direction(Between(base, *branch)))
                    branchFrames_[step.part] = {*out, Direction(Across(Scaled(*along, -1), *out)),
                                                *branch};
            }
        }
    } else if (branch && exit && step.entryKind == WalkEntryKind::kBranch) {
        // Come in along the branch, the tee turns the walk into its run.
        std::optional<Vector3> in = Direction(Between(*branch, base));
        std::optional<Vector3> out = Direction(Between(base, *exit));
        if (in && out) {
            if (std::optional<Vector3> turn = Direction(Across(*out, *in))) {
                rotation = orientation_.Rotation(*in, *turn);
                orientation_.AfterBend(*in, *turn, *out);
                directionOf_[step.part] = out;
            }
        }
    } else {
        GoOn(step);
    }
    writer_.WriteCell("");
    if (rotation) {
        writer_.WriteNumberCell(*rotation, kAngleDecimals);
        writer_.WriteCell("");
        writer_.WriteCell(RotationWord(*rotation));
    }
    const PcfPoint* run = EntryEnd(c, step);
    FinishRow(step, run, branch);
}

void PcfConversion::SaddleRow(const WalkStep& step, const char* kind) {
    // An olet (or a stub-in or set-on branch) is welded onto the run: it adds
    // nothing to the cut lengths, and its size is that of the branch it carries.
    const PcfComponent& c = model_.components[step.part];
    BeginPartRow(step, kind);
    writer_.WriteNumberCell(0, program_.LengthDecimals);
    const PcfPoint* branch = c.branchCount > 0 ? &c.branches[0] : nullptr;
    if (branch && c.hasCentre) {
        if (std::optional<Vector3> out = Direction(Between(c.centre, *branch))) {
            // Its branch's first bend turns against the header it stands on.
            std::optional<Vector3> reference;
            if (step.fromPart >= 0 && step.fromPart < static_cast<int>(directionOf_.size()) &&
                directionOf_[step.fromPart])
                reference = Direction(Across(Scaled(*directionOf_[step.fromPart], -1), *out));
            orientation_.Start(*out, reference);
            directionOf_[step.part] = out;
        }
    }
    FinishRow(step, branch, c.hasCentre ? &c.centre : nullptr);
}

void PcfConversion::CapRow(const WalkStep& step, const char* kind) {
    // A cap closes a pipe end; its length is its depth when the file gives its
    // closed end too, and nothing when it gives only the end it is welded at.
    const PcfComponent& c = model_.components[step.part];
    BeginPartRow(step, kind);
    writer_.WriteNumberCell(c.endPoints >= 2 ? Length(Between(c.ends[0], c.ends[1])) : 0,
                            program_.LengthDecimals);
    GoOn(step);
    FinishRow(step, EntryEnd(c, step), nullptr);
}

void PcfConversion::YPieceRow(const WalkStep& step, const char* kind) {
    // A Y-piece parts the pipe in two: its length is the way through it, from
    // where the walk enters it to where it leaves, by its centre.
    const PcfComponent& c = model_.components[step.part];
    const PcfPoint* entry = PointOf(c, step.entryKind, step.entryIndex);
    const PcfPoint* exit = PointOf(c, step.exitKind, step.exitIndex);
    double length = 0;
    if (entry && exit)
        length = c.hasCentre ? Length(Between(*entry, c.centre)) + Length(Between(c.centre, *exit))
                             : Length(Between(*entry, *exit));
    BeginPartRow(step, kind);
    writer_.WriteNumberCell(length, program_.LengthDecimals);
    GoOn(step);
    FinishRow(step, entry, exit);
}
