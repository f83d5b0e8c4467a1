/*
 * Turns each model component, in file order, into the part the walk takes: its first two end
 * points with whether each is flanged, its branch points, its centre, and for a pipe its outside
 * radius.
 */
#include "pcf/pcfdebug_order.h"

#include <algorithm>

#include "pcf/pcfdebug_model.h"
#include "pcf/pcfdebug_reader.h"

namespace {

WalkPoint At(const PcfPoint& p) {
    return {p.x, p.y, p.z};
}

bool IsFlangedEnd(const PcfPoint& end, const PcfKeyword& keyword) {
    // An end with no end type written falls back to the keyword's own flanged mark; a written type
    // counts only when it is exactly "FL".
    if (end.endType[0] == 0)
        return keyword.flanged;
    return end.endType[0] == 'F' && end.endType[1] == 'L' && end.endType[2] == 0;
}

}  // namespace

std::vector<WalkPart> WalkPartsOf(const PcfModel& model) {
    std::vector<WalkPart> parts;
    parts.reserve(model.components.size());
    // Pipes in a row with the same bore reuse the last looked-up radius instead of asking the size
    // tables again.
    double lastBore = -1;
    double lastRadius = 0;
    for (const PcfComponent& c : model.components) {
        const PcfKeyword& keyword = PcfReader::Keywords()[c.keyword];
        WalkPart& part = parts.emplace_back();
        part.pipeline = c.pipeline;
        part.givesRow = c.row;
        const int ends = std::min(c.endPoints, 2);
        for (int i = 0; i < ends; ++i)
            part.ends.push_back({At(c.ends[i]), IsFlangedEnd(c.ends[i], keyword)});
        for (int i = 0; i < c.branchCount; ++i) part.branches.push_back(At(c.branches[i]));
        // A part counts as on a header only when its keyword allows it and it has a centre point.
        part.onHeader = keyword.onHeader && c.hasCentre;
        if (c.hasCentre)
            part.centre = At(c.centre);
        if (keyword.part == PcfPart::kPipeRow && c.endPoints > 0) {
            if (c.ends[0].bore != lastBore) {
                lastBore = c.ends[0].bore;
                lastRadius = PipeSizeTables::SizeOfBore(lastBore, model.boreUnit).diameter / 2;
            }
            part.headerRadius = lastRadius;
        }
    }
    return parts;
}
