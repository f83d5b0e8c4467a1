#pragma once
// Each row of a converted sheet tied to the part of the model it stands for,
// by the point where the sheet enters the part.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "pcf/text_helpers.h"
#include "tests/pcf/convert_support.h"
#include "tests/pcf/model_oracle.h"

namespace row_ties {

using oracle::Model;
using oracle::Part;
using ModelPoint = oracle::Point;
using Row = std::vector<std::string>;

inline constexpr double kOneDecimal = 0.051;  // a value written with one decimal

// The fields of a WELDS item (NUMBER;ROWBEFORE;ROWAFTER;DIAMETER;KIND;X;Y;Z;
// IDENTIFIER); the identifier may hold ";" itself. Fewer fields when the item
// has fewer.
inline std::vector<std::string> WeldItemFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t at; fields.size() < 8 && (at = line.find(';', from)) != std::string::npos;
         from = at + 1)
        fields.push_back(line.substr(from, at - from));
    fields.push_back(line.substr(from));
    return fields;
}

inline std::optional<ModelPoint> EntryOf(const Row& row) {
    if (row.size() < 10 || row[7].empty())
        return std::nullopt;
    return oracle::At(TextToNum(row[7]), TextToNum(row[8]), TextToNum(row[9]));
}

inline bool Near(const ModelPoint& a, const ModelPoint& b) {
    return std::fabs(a.x - b.x) <= kOneDecimal && std::fabs(a.y - b.y) <= kOneDecimal &&
           std::fabs(a.z - b.z) <= kOneDecimal;
}

// The points where the sheet may enter a part.
inline std::vector<ModelPoint> EntriesOf(const Part& part) {
    std::vector<ModelPoint> points = part.ends;
    if (oracle::StandsOnHeader(part.kind) && part.centre)
        points.push_back(*part.centre);
    points.insert(points.end(), part.branches.begin(), part.branches.end());
    return points;
}

// The part of each row (index into model.parts, -1 when none fits), each part
// given to one row: a row takes the one part of its kind that has its entry
// point and is not yet taken; where several fit, the rows that have only one
// choice go first.
inline std::vector<int> TieRows(const Model& model, const WrittenSheet& sheet) {
    const std::size_t rows = sheet.rows.size();
    std::vector<std::vector<int>> candidates(rows);
    for (std::size_t r = 1; r < rows; ++r) {
        std::optional<ModelPoint> entry = EntryOf(sheet.rows[r]);
        for (std::size_t p = 0; p < model.parts.size(); ++p) {
            const Part& part = model.parts[p];
            if (part.kind != sheet.rows[r][1])
                continue;
            bool fits = !entry && EntriesOf(part).empty();
            for (const ModelPoint& at : EntriesOf(part)) fits = fits || (entry && Near(at, *entry));
            if (fits)
                candidates[r].push_back(static_cast<int>(p));
        }
    }
    std::vector<int> partOf(rows, -1);
    std::vector<bool> taken(model.parts.size(), false);
    for (bool progress = true; progress;) {
        progress = false;
        for (std::size_t r = 1; r < rows; ++r) {
            if (partOf[r] >= 0)
                continue;
            std::vector<int> open;
            for (int p : candidates[r])
                if (!taken[p])
                    open.push_back(p);
            // Parts written twice at the same points are one and the same to a fitter.
            bool same = !open.empty();
            for (int p : open)
                same = same && model.parts[p].ends.size() == model.parts[open[0]].ends.size();
            if (open.size() == 1 || (!open.empty() && same && open.size() > 1 &&
                                     std::all_of(open.begin(), open.end(), [&](int p) {
                                         const Part& a = model.parts[p];
                                         const Part& b = model.parts[open[0]];
                                         for (std::size_t i = 0; i < a.ends.size(); ++i)
                                             if (!Near(a.ends[i], b.ends[i]))
                                                 return false;
                                         return true;
                                     }))) {
                partOf[r] = open[0];
                taken[open[0]] = true;
                progress = true;
            }
        }
    }
    // What is left (a loop has no row with one choice): file order.
    for (std::size_t r = 1; r < rows; ++r) {
        if (partOf[r] >= 0)
            continue;
        for (int p : candidates[r])
            if (!taken[p]) {
                partOf[r] = p;
                taken[p] = true;
                break;
            }
    }
    return partOf;
}

// The END-POINT where the row enters the part, or its first.
inline const ModelPoint* EntryEnd(const Part& part, const Row& row) {
    std::optional<ModelPoint> entry = EntryOf(row);
    for (const ModelPoint& end : part.ends)
        if (entry && Near(end, *entry))
            return &end;
    return part.ends.empty() ? nullptr : &part.ends[0];
}

}  // namespace row_ties
