#pragma once

// The walking state of the spool sketch: where the next symbol begins, the
// spool being drawn, and the tables' running rows. One plain value, shared by
// the layout that plans the pages and the drawing of each page.
struct SketchState {
    int Row = 0;  // the table row being drawn
    int CursorX = 30, CursorY = 140;
    int SpoolStartX = 30, SpoolStartY = 140;
    bool AtSpoolStart = true;
    // The spool being drawn began on an earlier page.
    bool SpoolFromEarlierPage = false;
    double RunningLength = 0;
    int DirectionCode = 0;
    int CoordRow = 0, RangeFirst = 0, RangeLast = 0;
    int MaterialRow = 1;
};
