/*
 * Reads PCF text independently of the converter and checks the sheet against what it finds.
 * ReadModel walks the bytes line by line and tracks its section and current part. It collects
 * Parts with their points and marks, the MATERIALS items, and the bore and coordinate units.
 * DescriptionOf, DiameterFits and Join then answer questions about that Model. Join builds on
 * PointsOf, IsFlanged, NamedDiameter and DistanceFromAxis, and NamedDiameter needs the model's
 * unit flags.
 */
#pragma once
// The model of a PCF read by rules of the tests' own, straight from the
// file's lines, to hold a converted sheet against: which parts there are,
// where their points lie, which bores they have and which parts join.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace oracle {

struct Point {
    double x = 0, y = 0, z = 0;
    // Kept as text, so its unit is settled only when NamedDiameter or BoreMillimetres reads it
    // under the model's unit flags.
    std::string bore;     // the fifth word as written
    std::string endType;  // the sixth
};

struct Part {
    std::string keyword;
    // The index ReadModel counts up at PIPELINE-REFERENCE lines, starting at 0.
    int pipeline = 0;
    // Trimmed to the first two once the whole file has been read.
    std::vector<Point> ends;
    // Only the first CENTRE-POINT of a part is kept.
    std::optional<Point> centre;
    // Filled only in order: BRANCH2-POINT is taken only after BRANCH1-POINT.
    std::vector<Point> branches;
    // The first one only, unparsed; IsStraightBend reads it as either degrees or hundredths.
    std::string angle;         // the ANGLE word
    std::string kind;          // the sheet's kind word; empty for a part without a row
    bool fabrication = false;  // marked as made in the shop
    // There already (STATUS DOTTED-..., MATERIAL-LIST EXCLUDE): in no list.
    bool existing = false;
    // Fitted at erection (CATEGORY ERECTION, ERECTION-ITEM).
    bool erection = false;
    // The second word of the last SKEY line.
    std::string skey;
    std::string weldId;  // the first REPEAT-WELD-IDENTIFIER or WELD-REMARK-NUMBER but "0"
    // What the file says the part is, as written (bytes of the file).
    std::string itemDescription, itemCode, materialId;
};

// An item of the MATERIALS section.
struct MaterialItem {
    std::string identifier, itemCode, description;
};

struct Model {
    // Set only from a UNITS-BORE line before the first component, and at most one of the two flags
    // is true.
    bool inchBores = false;
    bool sixteenthBores = false;
    // Coordinates are multiplied by this as they are read: 25.4 for INCH coordinates, otherwise 1.
    double scale = 1;
    std::vector<Part> parts;  // every component with a point, and every row part
    std::vector<MaterialItem> materials;
};

// The text after a line's first word, without blanks around it.
inline std::string Rest(const std::string& line) {
    // The first search finds the first word, the second the blank after it, and the third the
    // start of the rest. Each search starts at the end when the one before found nothing. For
    // example, "  ITEM-CODE  AB 12 " gives "AB 12", and a line of one word gives nothing.
    std::size_t at = line.find_first_not_of(" \t");
    at = line.find_first_of(" \t", at == std::string::npos ? line.size() : at);
    at = line.find_first_not_of(" \t", at == std::string::npos ? line.size() : at);
    if (at == std::string::npos)
        return {};
    std::size_t end = line.find_last_not_of(" \t");
    return line.substr(at, end + 1 - at);
}

inline Point At(double x, double y, double z) {
    Point p;
    p.x = x;
    p.y = y;
    p.z = z;
    return p;
}

inline std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::size_t pos = 0;
    // Splits on spaces and tabs only, so runs of blanks never give empty words.
    while ((pos = line.find_first_not_of(" \t", pos)) != std::string::npos) {
        std::size_t end = line.find_first_of(" \t", pos);
        if (end == std::string::npos)
            end = line.size();
        words.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    return words;
}

inline std::optional<double> Number(std::string word) {
    // A decimal comma is read as a point, so "12,5" is 12.5.
    std::replace(word.begin(), word.end(), ',', '.');
    double value = 0;
    const char* first = word.data();
    // from_chars does not accept a leading plus, so it is skipped here.
    if (*first == '+')
        ++first;
    auto res = std::from_chars(first, word.data() + word.size(), value);
    // The whole word must be a number: "90DEG" and an empty word give nothing rather than a
    // partial value.
    if (res.ec != std::errc() || res.ptr != word.data() + word.size())
        return std::nullopt;
    return value;
}

inline std::string Upper(std::string text) {
    // Goes through unsigned char because toupper is undefined for negative char values, which
    // bytes above 127 become.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

inline double Distance(const Point& a, const Point& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

// A WELD made in the field: its SKEY (WS..., WF...) or erection marks say so.
inline bool IsFieldWeld(const Part& weld) {
    const std::string skey = Upper(weld.skey);
    // rfind at position 0 tests for a prefix only, so WS and WF must start the key.
    return skey.rfind("WS", 0) == 0 || skey.rfind("WF", 0) == 0 || weld.erection;
}

// The sheet kind of each keyword that becomes a row.
inline std::string KindOf(const std::string& keyword) {
    // Keywords not listed here give an empty kind, which means no row unless FabricationKindOf
    // supplies one.
    static const std::pair<const char*, const char*> kinds[] = {{"BEND", "bend"},
                                                                {"ELBOW", "bend"},
                                                                {"FLANGE", "flens"},
                                                                {"FLANGE-BLIND", "flens"},
                                                                {"OLET", "sadel"},
                                                                {"TEE-STUB", "stuss"},
                                                                {"TEE-SET-ON", "påsats"},
                                                                {"PIPE", "rør"},
                                                                {"PIPE-FIXED", "rør"},
                                                                {"REDUCER-CONCENTRIC", "reduksjon"},
                                                                {"REDUCER-ECCENTRIC", "reduksjon"},
                                                                {"TEE", "t-rør"},
                                                                {"VALVE", "ventil"},
                                                                {"CAP", "lokk"},
                                                                {"Y-PIECE-FITTING", "y-rør"},
                                                                {"BEND-TEED", "t-bend"}};
    for (const auto& [k, kind] : kinds)
        if (keyword == k)
            return kind;
    return {};
}

// The kind of a part that is a row only when the file marks it as made in
// the shop (FABRICATION-ITEM, CATEGORY FABRICATION).
inline std::string FabricationKindOf(const std::string& keyword) {
    if (keyword == "INSTRUMENT")
        return "instrument";
    if (keyword == "MISC-COMPONENT")
        return "spesialdel";
    return {};
}

// Parts standing on a header pipe, entered at their centre.
inline bool StandsOnHeader(const std::string& kind) {
    return kind == "sadel" || kind == "stuss" || kind == "påsats";
}

// The component keywords these tests know; a word that is none never starts a part.
inline bool IsComponentKeyword(const std::string& word) {
    static const std::set<std::string> keywords = {"PIPE",
                                                   "PIPE-FIXED",
                                                   "ELBOW",
                                                   "BEND",
                                                   "FLANGE",
                                                   "FLANGE-BLIND",
                                                   "VALVE",
                                                   "TEE",
                                                   "REDUCER-CONCENTRIC",
                                                   "REDUCER-ECCENTRIC",
                                                   "OLET",
                                                   "WELD",
                                                   "GASKET",
                                                   "BOLT",
                                                   "SUPPORT",
                                                   "END-POSITION-OPEN",
                                                   "END-POSITION-CLOSED",
                                                   "END-POSITION-NULL",
                                                   "END-CONNECTION-PIPELINE",
                                                   "END-CONNECTION-EQUIPMENT",
                                                   "END-CONNECTION-NULL",
                                                   "MESSAGE-CIRCLE",
                                                   "MESSAGE-ROUND",
                                                   "MESSAGE-SQUARE",
                                                   "FLOW-ARROW",
                                                   "CAP",
                                                   "COUPLING",
                                                   "UNION",
                                                   "CROSS",
                                                   "Y-PIECE-FITTING",
                                                   "BEND-TEED",
                                                   "TEE-STUB",
                                                   "TEE-SET-ON",
                                                   "VALVE-ANGLE",
                                                   "VALVE-3WAY",
                                                   "VALVE-4WAY",
                                                   "FILTER",
                                                   "INSTRUMENT",
                                                   "INSTRUMENT-ANGLE",
                                                   "INSTRUMENT-DIAL",
                                                   "INSTRUMENT-3WAY",
                                                   "MISC-COMPONENT",
                                                   "LAPJOINT-STUBEND",
                                                   "LAPJOINT-RING"};
    return keywords.count(word) > 0;
}

inline Point ReadPoint(const std::vector<std::string>& words, double scale) {
    Point p;
    auto coordinate = [&](std::size_t i) {
        // A missing or unreadable coordinate counts as 0 and is then scaled. Bore and end type are
        // the raw fifth and sixth words.
        return i < words.size() ? Number(words[i]).value_or(0) * scale : 0;
    };
    p.x = coordinate(1);
    p.y = coordinate(2);
    p.z = coordinate(3);
    if (words.size() > 4)
        p.bore = words[4];
    if (words.size() > 5)
        p.endType = words[5];
    return p;
}

// A "bend" whose centre lies between its ends on their line does not turn,
// unless its ANGLE says it turns back on itself.
inline bool IsStraightBend(const Part& part) {
    if (part.ends.size() < 2 || !part.centre)
        return false;
    const Point &a = part.ends[0], &b = part.ends[1], &c = *part.centre;
    double la = Distance(a, c), lb = Distance(b, c);
    if (la <= 0 || lb <= 0)
        return false;
    // The cosine of the angle at the centre between the two ends.
    double cosine =
        ((a.x - c.x) * (b.x - c.x) + (a.y - c.y) * (b.y - c.y) + (a.z - c.z) * (b.z - c.z)) /
        (la * lb);
    // The ends must lie almost exactly opposite each other. Since 1 plus the cosine is about half
    // the angle squared, 2e-8 allows about 2e-4 rad, or 0.0115 degrees, from a straight line.
    if (cosine > -0.99999998)
        return false;
    std::optional<double> angle = Number(part.angle);
    // An ANGLE of 179.5 to 180.5, or 17950 to 18050 read as hundredths, keeps it a bend. A missing
    // or unreadable ANGLE makes it straight.
    return !(angle && (std::fabs(*angle - 180) <= 0.5 || std::fabs(*angle / 100 - 180) <= 0.5));
}

inline Model ReadModel(const std::string& bytes) {
    Model model;
    std::optional<Part> part;
    // item skips the lines of a nested component, materials is set inside the MATERIALS section,
    // and components is set once any part has started, after which unit lines are ignored.
    bool item = false, materials = false, components = false;
    int pipeline = 0, partsInPipeline = 0;
    bool named = false;
    // Keeps a part only if it has a row kind or any point. Fabrication-marked INSTRUMENT and
    // MISC-COMPONENT parts get their kind here, and straight bends become pipe rows. Each kept
    // part counts toward the current pipeline.
    auto finish = [&] {
        if (!part)
            return;
        if (part->fabrication && part->kind.empty())
            part->kind = FabricationKindOf(part->keyword);
        if (!part->kind.empty() || !part->ends.empty() || !part->branches.empty()) {
            if (part->kind == "bend" && IsStraightBend(*part))
                part->kind = "rør";
            model.parts.push_back(*part);
            ++partsInPipeline;
        }
        part.reset();
    };
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        // A keyword on the file's last line starts no part, since no attribute lines can follow
        // it.
        bool lastLine = end == std::string::npos || end + 1 == bytes.size();
        std::string raw = bytes.substr(pos, end == std::string::npos ? end : end - pos);
        pos = end == std::string::npos ? bytes.size() : end + 1;
        // Files with CRLF line ends keep no carriage return in the last word.
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        std::vector<std::string> words = Words(raw);
        if (words.empty())
            continue;
        std::size_t indent = raw.find_first_not_of(' ');
        // Shallow means indented by at most three spaces and not by a tab. Only shallow lines
        // start parts and sections.
        bool shallow = indent != std::string::npos && indent <= 3 && raw[indent] != '\t';
        if (words.size() == 1 && IsComponentKeyword(words[0])) {
            if (!shallow) {
                // A keyword indented deeper opens a nested item inside the current part, and its
                // lines are skipped until the next shallow keyword.
                item = part.has_value();
                continue;
            }
            finish();
            components = true;
            materials = false;
            item = false;
            if (!lastLine) {
                part = Part();
                part->keyword = words[0];
                part->pipeline = pipeline;
                part->kind = KindOf(words[0]);
            }
            continue;
        }
        std::string key = Upper(words[0]);
        // The first reference leaves the index at 0 unless parts came before it; each later one
        // moves to the next pipeline. A deeper reference inside a part is ignored, since no
        // attribute branch below matches it.
        if (key == "PIPELINE-REFERENCE" && (shallow || !part)) {
            finish();
            materials = false;
            if (named || partsInPipeline > 0)
                ++pipeline;
            named = true;
            partsInPipeline = 0;
            continue;
        }
        if (shallow && key == "MATERIALS") {
            finish();
            materials = true;
            continue;
        }
        if (materials) {
            // A shallow MATERIAL-IDENTIFIER or ITEM-CODE starts a new item. Deeper DESCRIPTION
            // lines and the first deeper ITEM-CODE fill the latest item, and deeper lines before
            // any item are dropped.
            if (shallow && (key == "MATERIAL-IDENTIFIER" || key == "ITEM-CODE")) {
                model.materials.emplace_back();
                (key == "ITEM-CODE" ? model.materials.back().itemCode
                                    : model.materials.back().identifier) = Rest(raw);
            } else if (!shallow && !model.materials.empty()) {
                MaterialItem& m = model.materials.back();
                if (key == "DESCRIPTION")
                    m.description = Rest(raw);
                else if (key == "ITEM-CODE" && m.itemCode.empty())
                    m.itemCode = Rest(raw);
            }
            continue;
        }
        // Outside a part only the unit lines matter, and only before any component.
        if (!part) {
            if (!components && key == "UNITS-BORE" && words.size() > 1) {
                model.inchBores = Upper(words[1]) == "INCH";
                model.sixteenthBores = Upper(words[1]) == "INCH-SIXTEENTH";
            }
            if (!components && key == "UNITS-CO-ORDS" && words.size() > 1)
                model.scale = Upper(words[1]) == "INCH" ? 25.4 : 1;
            continue;
        }
        if (item)
            continue;
        // Attribute names are matched as written, with case, unlike the section keywords above,
        // which pass through Upper.
        if (words[0] == "END-POINT")
            part->ends.push_back(ReadPoint(words, model.scale));
        else if (words[0] == "CENTRE-POINT" && !part->centre)
            part->centre = ReadPoint(words, model.scale);
        else if (words[0] == "BRANCH" + std::to_string(part->branches.size() + 1) + "-POINT")
            part->branches.push_back(ReadPoint(words, model.scale));
        else if (words[0] == "ANGLE" && words.size() > 1 && part->angle.empty())
            part->angle = words[1];
        else if (words[0] == "FABRICATION-ITEM" ||
                 (words[0] == "CATEGORY" && words.size() > 1 && Upper(words[1]) == "FABRICATION"))
            part->fabrication = true;
        else if (words[0] == "ERECTION-ITEM" ||
                 (words[0] == "CATEGORY" && words.size() > 1 && Upper(words[1]) == "ERECTION"))
            part->erection = true;
        else if ((words[0] == "STATUS" && words.size() > 1 &&
                  Upper(words[1]).rfind("DOTTED", 0) == 0) ||
                 (words[0] == "MATERIAL-LIST" && words.size() > 1 && Upper(words[1]) == "EXCLUDE"))
            part->existing = true;
        else if (words[0] == "SKEY" && words.size() > 1)
            part->skey = words[1];
        else if ((words[0] == "REPEAT-WELD-IDENTIFIER" || words[0] == "WELD-REMARK-NUMBER") &&
                 part->weldId.empty() && words.size() > 1 && Rest(raw) != "0")
            part->weldId = Rest(raw);
        else if (words[0] == "ITEM-DESCRIPTION")
            part->itemDescription = Rest(raw);
        else if (words[0] == "ITEM-CODE")
            part->itemCode = Rest(raw);
        else if (words[0] == "MATERIAL-IDENTIFIER")
            part->materialId = Rest(raw);
    }
    // The last part has no keyword after it to close it.
    finish();
    for (Part& p : model.parts)
        if (p.ends.size() > 2)
            p.ends.resize(2);
    return model;
}

// What the file says a part is: its ITEM-DESCRIPTION, or the DESCRIPTION of
// the MATERIALS item under its MATERIAL-IDENTIFIER, or else its ITEM-CODE.
inline std::string DescriptionOf(const Part& part, const Model& model) {
    // First any material whose identifier matches, else the first whose item code matches, else an
    // empty text.
    if (!part.itemDescription.empty())
        return part.itemDescription;
    const MaterialItem* byId = nullptr;
    const MaterialItem* byCode = nullptr;
    for (const MaterialItem& m : model.materials) {
        if (!byId && !part.materialId.empty() && m.identifier == part.materialId)
            byId = &m;
        if (!byCode && !part.itemCode.empty() && m.itemCode == part.itemCode)
            byCode = &m;
    }
    if (byId)
        return byId->description;
    return byCode ? byCode->description : std::string();
}

// The outside diameter a bore names, by the sizes these tests know: a
// nominal bore, an inch size (in inches, or in millimetres times 25.4);
// nothing for a bore written as a diameter.
inline std::optional<double> NamedDiameter(const std::string& word, const Model& model) {
    struct Size {
        double nominal, inches, diameter;
    };
    // Each row holds the nominal bore, the same size in inches, and the outside diameter.
    static const Size sizes[] = {
        {6, 0.125, 10.2},   {8, 0.25, 13.5},    {10, 0.375, 17.2},  {15, 0.5, 21.3},
        {20, 0.75, 26.9},   {25, 1, 33.7},      {32, 1.25, 42.4},   {40, 1.5, 48.3},
        {50, 2, 60.3},      {65, 2.5, 76.1},    {80, 3, 88.9},      {90, 3.5, 101.6},
        {100, 4, 114.3},    {125, 5, 139.7},    {150, 6, 168.3},    {200, 8, 219.1},
        {250, 10, 273.0},   {300, 12, 323.9},   {350, 14, 355.6},   {400, 16, 406.4},
        {450, 18, 457.0},   {500, 20, 508.0},   {550, 22, 558.8},   {600, 24, 610.0},
        {650, 26, 660.4},   {700, 28, 711.0},   {750, 30, 762.0},   {800, 32, 813.0},
        {850, 34, 863.6},   {900, 36, 914.0},   {950, 38, 965.2},   {1000, 40, 1016.0},
        {1050, 42, 1067.0}, {1100, 44, 1118.0}, {1150, 46, 1168.4}, {1200, 48, 1219.0}};
    std::optional<double> value = Number(word);
    if (!value || *value <= 0)
        return std::nullopt;
    // Sixteenths become inches: for example, 32 is 2 inches, which gives 60.3.
    double inches = model.sixteenthBores ? *value / 16 : *value;
    for (const Size& s : sizes) {
        // Inch bores match only an inch size, within 1e-6.
        if (model.inchBores || model.sixteenthBores) {
            if (std::fabs(s.inches - inches) < 1e-6)
                return s.diameter;
        } else if (std::fabs(s.nominal - *value) < 1e-6) {
            return s.diameter;
        } else if (s.inches != 3.5 && std::fabs(s.inches * 25.4 - *value) <= 0.05) {
            return s.diameter;
        }
    }
    return std::nullopt;
}

// The bore in millimetres as written.
inline double BoreMillimetres(const std::string& word, const Model& model) {
    // An unreadable bore gives 0. In sixteenths, 32 gives 2 inches, which is 50.8 mm.
    double value = Number(word).value_or(0);
    if (model.sixteenthBores)
        return value / 16 * 25.4;
    return model.inchBores ? value * 25.4 : value;
}

// True when the sheet's diameter is the bore's: its size's diameter, or
// within 1 % of a bore written as a diameter (or of no size).
inline bool DiameterFits(const std::string& bore, double diameter, const Model& model) {
    if (std::optional<double> named = NamedDiameter(bore, model))
        return std::fabs(*named - diameter) < 0.051;
    double mm = BoreMillimetres(bore, model);
    // Any other bore fits within 1.01 % plus 0.05 mm. For example, 60.3 allows about 0.659 either
    // way; a zero or unreadable bore never fits.
    return mm > 0 && std::fabs(diameter - mm) <= 0.0101 * mm + 0.05;
}

inline bool IsFlanged(const Part& part, const Point& end) {
    // A written end type decides alone, and only FL counts as flanged; without one, the keyword
    // decides.
    if (!end.endType.empty())
        return end.endType == "FL";
    static const std::set<std::string> flanged = {"FLANGE",          "FLANGE-BLIND",  "VALVE",
                                                  "VALVE-ANGLE",     "FILTER",        "INSTRUMENT",
                                                  "INSTRUMENT-DIAL", "MISC-COMPONENT"};
    return flanged.count(part.keyword) > 0;
}

inline std::vector<Point> PointsOf(const Part& part) {
    std::vector<Point> points = part.ends;
    points.insert(points.end(), part.branches.begin(), part.branches.end());
    // The centre counts as a joining point only for parts that stand on a header.
    if (part.centre &&
        (part.keyword == "OLET" || part.keyword == "TEE-STUB" || part.keyword == "TEE-SET-ON"))
        points.push_back(*part.centre);
    return points;
}

// The foot of p on the segment a-b, and its distance from the axis, when the
// foot lies between them.
inline std::optional<double> DistanceFromAxis(const Point& a, const Point& b, const Point& p) {
    double vx = b.x - a.x, vy = b.y - a.y, vz = b.z - a.z;
    double length2 = vx * vx + vy * vy + vz * vz;
    // Coinciding ends give no axis.
    if (length2 <= 0)
        return std::nullopt;
    // t is the position of the foot along a-b: 0 at a and 1 at b. Values outside that range put
    // the foot beyond an end.
    double t = ((p.x - a.x) * vx + (p.y - a.y) * vy + (p.z - a.z) * vz) / length2;
    if (t < 0 || t > 1)
        return std::nullopt;
    Point foot = At(a.x + t * vx, a.y + t * vy, a.z + t * vz);
    return Distance(foot, p);
}

// Whether two parts join: points within 1 mm, flanged ends up to 10 mm apart,
// or a point of one standing on the other pipe's axis within its outside radius.
inline bool Join(const Part& a, const Part& b, const Model& model) {
    std::vector<Point> pa = PointsOf(a), pb = PointsOf(b);
    // Any two points of the parts, ends, branches or header centres, within 1 mm join them.
    for (const Point& p : pa)
        for (const Point& q : pb) {
            double d = Distance(p, q);
            if (d <= 1.0 + 1e-9)
                return true;
        }
    // Only ends, not branches, are checked here, and both must be flanged.
    for (const Point& p : a.ends)
        for (const Point& q : b.ends)
            if (IsFlanged(a, p) && IsFlanged(b, q) && Distance(p, q) <= 10.0 + 1e-9)
                return true;
    auto onAxis = [&](const Part& pipe, const std::vector<Point>& points) {
        // Only pipe rows with two ends have an axis; straight bends that ReadModel turned into
        // pipe rows count too.
        if (pipe.kind != "rør" || pipe.ends.size() < 2)
            return false;
        // The radius is half the named diameter, or else half the bore in millimetres. For
        // example, a 50 bore gives 30.15, so a point up to 31.15 from the axis joins.
        double radius = 0;
        if (std::optional<double> d = NamedDiameter(pipe.ends[0].bore, model))
            radius = *d / 2;
        else
            radius = BoreMillimetres(pipe.ends[0].bore, model) / 2;
        for (const Point& p : points)
            if (std::optional<double> d = DistanceFromAxis(pipe.ends[0], pipe.ends[1], p))
                if (*d <= radius + 1.0)
                    return true;
        return false;
    };
    // Each part is tried as the pipe, with the other part's points as the ones standing on it.
    return onAxis(a, pb) || onAxis(b, pa);
}

}  // namespace oracle
