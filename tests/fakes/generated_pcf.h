#pragma once
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// PCF files of pipelines that stress a sheet's pages, every part joined to
// the one before: many flanged spools that wrap again and again on one page,
// flanged spools bolted back to back, and a long bent pipe of two sizes.
namespace generated_pcf {

class Writer {
  public:
    explicit Writer(const std::string& name) {
        text_ =
            "ISOGEN-FILES ISOGEN.FLS\r\nUNITS-BORE MM\r\nUNITS-CO-ORDS MM\r\n"
            "PIPELINE-REFERENCE " +
            name + "\r\n    PIPING-SPEC A1\r\n";
    }
    // A straight part of this length along the current axis.
    void Straight(const char* keyword, double length) {
        text_ += std::string(keyword) + "\r\n";
        Point("END-POINT", at_);
        at_[axis_] += length;
        Point("END-POINT", at_);
    }
    void Gap(double length) { at_[axis_] += length; }
    // A 90 degree elbow of radius 76 (50) or 152 (100) turning onto `next`.
    void Elbow(int next) {
        const double radius = bore_ == 100 ? 152 : 76;
        text_ += "ELBOW\r\n";
        Point("END-POINT", at_);
        double corner[3] = {at_[0], at_[1], at_[2]};
        corner[axis_] += radius;
        double end[3] = {corner[0], corner[1], corner[2]};
        end[next] += radius;
        Point("END-POINT", end);
        Point("CENTRE-POINT", corner);
        text_ += "    ANGLE 9000\r\n";
        for (int i = 0; i < 3; ++i) at_[i] = end[i];
        axis_ = next;
    }
    void Reducer(int toBore) {
        text_ += "REDUCER-CONCENTRIC\r\n";
        Point("END-POINT", at_);
        at_[axis_] += 100;
        bore_ = toBore;
        Point("END-POINT", at_);
    }
    int Axis() const { return axis_; }
    const std::string& Text() const { return text_; }

  private:
    void Point(const char* keyword, const double* p) {
        text_ += "    " + std::string(keyword) + " " + std::to_string(p[0]) + " " +
                 std::to_string(p[1]) + " " + std::to_string(p[2]) + " " + std::to_string(bore_) +
                 "\r\n";
    }
    std::string text_;
    double at_[3] = {0, 0, 0};
    int axis_ = 0;
    int bore_ = 50;
};

// `count` spools of flange, pipe, elbow, pipe, flange, each bolted to the next.
inline std::string FlangedSpools(int count) {
    Writer w("WRAP-" + std::to_string(count));
    for (int i = 0; i < count; ++i) {
        w.Straight("FLANGE", 120);
        w.Straight("PIPE", 600);
        w.Elbow(i % 2 == 0 ? 1 : 0);
        w.Straight("PIPE", 400);
        w.Straight("FLANGE", 120);
        w.Gap(3);
    }
    return w.Text();
}

// `count` spools of flange, pipe, flange bolted back to back.
inline std::string BackToBackSpools(int count) {
    Writer w("B2B-" + std::to_string(count));
    for (int i = 0; i < count; ++i) {
        w.Straight("FLANGE", 120);
        w.Straight("PIPE", 800 + 10 * i);
        w.Straight("FLANGE", 120);
        w.Gap(3);
    }
    return w.Text();
}

// One long spool of `bends` pipes and bends turning about every axis, half in
// 60.3 and half in 114.3 pipe.
inline std::string LongBentPipe(int bends) {
    Writer w("BEND-" + std::to_string(bends));
    w.Straight("FLANGE", 120);
    for (int i = 0; i < bends; ++i) {
        if (i == bends / 2)
            w.Reducer(100);
        w.Straight("PIPE", 500 + 10 * i);
        const int turns[] = {1, 2, 0, 2, 1, 0};
        int next = turns[i % 6];
        if (next == w.Axis())
            next = (next + 1) % 3;
        w.Elbow(next);
    }
    w.Straight("PIPE", 500);
    w.Straight("FLANGE", 120);
    return w.Text();
}

// The diameters (cell 19, the 20th line of a row) of a sheet file's part
// rows, each once, in the order they come.
inline std::vector<std::string> SheetDiameters(const std::string& sheet) {
    std::vector<std::string> diameters;
    const std::string beginRow = "\r\nBEGIN ROW ";
    for (auto at = sheet.find(beginRow, sheet.find("BEGIN ROW 0") + 1); at != std::string::npos;
         at = sheet.find(beginRow, at + 1)) {
        auto cell = sheet.find("\r\n", at + 2);
        for (int c = 0; c < 19 && cell != std::string::npos; ++c)
            cell = sheet.find("\r\n", cell + 2);
        if (cell == std::string::npos)
            break;
        std::string d = sheet.substr(cell + 2, sheet.find("\r\n", cell + 2) - cell - 2);
        d.erase(0, d.find_first_not_of(' '));
        d.erase(d.find_last_not_of(' ') + 1);
        if (d.find("END ROW") == std::string::npos &&
            std::find(diameters.begin(), diameters.end(), d) == diameters.end())
            diameters.push_back(d);
    }
    return diameters;
}

// A bender catalogue with bender "ALL" and a row for every diameter of a
// converted sheet file but those of no size: grip `grip`, radius 1.5 times
// the diameter (or `radius` when given).
inline std::string CatalogueForSheet(const std::string& sheet, double grip = 0, double radius = 0) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<benders title=\"B\">\n<bender>\n"
        "<shortname longname=\"All\">ALL</shortname>\n";
    for (const std::string& d : SheetDiameters(sheet)) {
        if (d.empty() || d == "0.0" || d.find_first_not_of("0123456789.") != std::string::npos)
            continue;
        xml += "<pipe nd=\"0\" diameter=\"" + d + "\" grip=\"" + std::to_string(grip) +
               "\" gripcc=\"0\" radius=\"" +
               std::to_string(radius > 0 ? radius : 1.5 * std::stod(d)) +
               "\" mins=\"2\" maxs=\"4\" strekk=\"1.0\">" + d + "</pipe>\n";
    }
    return xml + "</bender>\n</benders>\n";
}

// The sheet file naming bender "ALL".
inline std::string NamingBenderAll(std::string sheet) {
    const std::string line = "\r\nNO BENDER SELECTED\r\n";
    if (sheet.find(line) != std::string::npos)
        sheet.replace(sheet.find(line), line.size(), "\r\nALL\r\n");
    return sheet;
}

// The test sheets by file name.
inline std::vector<std::pair<std::string, std::string>> StressSheets() {
    return {{"wrapped-spools.pcf", FlangedSpools(16)},
            {"back-to-back.pcf", BackToBackSpools(10)},
            {"long-bent-pipe.pcf", LongBentPipe(40)}};
}

}  // namespace generated_pcf
