/*
 * Writes and reads the sections that follow a sheet's table. ForEachSheetSectionLine walks the six
 * kinds in a fixed order, RUNS, PIPELINES, EXISTING, WELDS, SPOOLS, ENDS, and skips any that is
 * empty. Each item is built in one reused ItemLine buffer and handed to the caller's callback, and
 * SheetSectionLines copies those lines into strings. SheetSectionReader must be fed the lines in
 * file order, because it keeps the name of the open section between calls to Take; TakeItem then
 * parses each item by that name and field count.
 */
#include "pcf/sheet_sections.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "pcf/byte_buffer.h"
#include "pcf/ppv_writer.h"
#include "pcf/text_helpers.h"

namespace {

// The writer puts these names after BEGIN and END, and TakeItem compares the open section with the
// same constants, so a change here changes what both sides accept.
constexpr const char* kRuns = "RUNS";
constexpr const char* kPipelines = "PIPELINES";
constexpr const char* kExisting = "EXISTING";
constexpr const char* kWelds = "WELDS";
constexpr const char* kSpools = "SPOOLS";
constexpr const char* kEnds = "ENDS";

// The first `count` - 1 fields split at ";", the last one the rest of the line.
bool SplitFields(std::string_view line, std::size_t count, std::vector<std::string>& fields) {
    fields.clear();
    // With count 3, "5;A;B;C" gives "5", "A" and "B;C". With "5;A" there are too few ";" and the
    // result is false.
    while (fields.size() + 1 < count) {
        std::size_t at = line.find(';');
        if (at == std::string_view::npos)
            return false;
        fields.emplace_back(line.substr(0, at));
        line.remove_prefix(at + 1);
    }
    fields.emplace_back(line);
    return true;
}

// The whole text must be the number. A leading "+" or blank, a trailing "x", an empty text or a
// value past the range of int all give false.
bool ReadInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

// A text that ParseDecimalNumber accepts but that overflows a double still returns true, with the
// value 0.
bool ReadReal(const std::string& text, double& value) {
    return !text.empty() && ParseDecimalNumber(text, value);
}

// An item's line: its fields joined by ";". A sheet of many welds writes
// tens of thousands of them, all through the one buffer kept here, which
// grows only for a line longer than any before.
class ItemLine {
  public:
    // take_ is held by reference, so the callback must outlive this line. AppendSection's
    // parameter does.
    explicit ItemLine(const std::function<void(std::string_view)>& take) : take_(take) {}
    ItemLine& Text(std::string_view text) {
        // Separated writes and advances past its own ";", so only the text's length is advanced
        // here. The copy is skipped for an empty text.
        char* const at = Separated(text.size());
        if (!text.empty())
            std::memcpy(at, text.data(), text.size());
        buffer_.Advance(text.size());
        return *this;
    }
    ItemLine& Int(int value) {
        // Twelve bytes hold the longest int, "-2147483648", which is eleven characters.
        constexpr std::size_t kDigits = 12;  // sign and ten digits
        char* const at = Separated(kDigits);
        buffer_.Advance(std::to_chars(at, at + kDigits, value).ptr - at);
        return *this;
    }
    ItemLine& Decimal(double value) {
        // Separated(0) only adds the ";". AppendFixedText then appends the number's text to the
        // buffer itself.
        Separated(0);
        AppendFixedText(buffer_, value, 1, 100);
        return *this;
    }
    // Hands the line on and starts the next one.
    void Take() {
        // The view points into buffer_, so a callback that keeps the line must copy it before
        // Clear runs.
        take_(buffer_.View());
        buffer_.Clear();
        first_ = true;
    }

  private:
    // Room for a field of up to `bytes` bytes after the ";" that parts it
    // from the field before.
    char* Separated(std::size_t bytes) {
        // One more byte is reserved for the ";". The first field of a line does not use it.
        char* at = buffer_.Room(bytes + 1);
        if (!first_) {
            *at++ = ';';
            buffer_.Advance(1);
        }
        first_ = false;
        return at;
    }

    const std::function<void(std::string_view)>& take_;
    ByteBuffer buffer_;
    bool first_ = true;
};

template <typename Item, typename Write>
void AppendSection(const std::function<void(std::string_view)>& take, const char* name,
                   const std::vector<Item>& items, Write write) {
    // An empty section writes nothing at all, not even its BEGIN and END lines.
    if (items.empty())
        return;
    take(std::string("BEGIN ") + name);
    ItemLine line(take);
    for (const Item& item : items) {
        write(line, item);
        line.Take();
    }
    take(std::string("END ") + name);
}

}  // namespace

// True only when all six vectors are empty.
bool SheetSections::Empty() const {
    return runs.empty() && pipelines.empty() && existing.empty() && welds.empty() &&
           spools.empty() && ends.empty();
}

void ForEachSheetSectionLine(const SheetSections& s,
                             const std::function<void(std::string_view)>& take) {
    AppendSection(take, kRuns, s.runs,
                  [](ItemLine& line, const SheetRunStart& r) { line.Int(r.row).Text(r.mark); });
    AppendSection(take, kPipelines, s.pipelines, [](ItemLine& line, const SheetPipeline& p) {
        line.Int(p.row).Text(p.spec).Text(p.name);
    });
    AppendSection(take, kExisting, s.existing, [](ItemLine& line, int row) { line.Int(row); });
    // Nine fields in the same order that TakeItem splits. The identifier comes last so it may hold
    // ";".
    AppendSection(take, kWelds, s.welds, [](ItemLine& line, const SheetWeld& w) {
        line.Text(w.number)
            .Int(w.rowBefore)
            .Int(w.rowAfter)
            .Decimal(w.diameter)
            .Text(w.field ? "MONTASJE" : "VERKSTED")
            .Decimal(w.x)
            .Decimal(w.y)
            .Decimal(w.z)
            .Text(w.identifier);
    });
    AppendSection(take, kSpools, s.spools,
                  [](ItemLine& line, const SheetSpool& p) { line.Int(p.row).Text(p.name); });
    AppendSection(take, kEnds, s.ends, [](ItemLine& line, const SheetRowEnds& e) {
        line.Int(e.row).Text(e.entry).Text(e.exit);
    });
}

std::vector<std::string> SheetSectionLines(const SheetSections& s) {
    std::vector<std::string> lines;
    // Each view is copied into a string here, because it is valid only during the callback.
    ForEachSheetSectionLine(s, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

void SheetSectionReader::Take(const std::string& rawLine) {
    // Only spaces are trimmed, so "  BEGIN WELDS " opens the section "WELDS".
    const std::string line = TrimBlanks(rawLine);
    if (open_.empty()) {
        // Outside a section, every line that does not begin with "BEGIN " is ignored.
        if (line.rfind("BEGIN ", 0) == 0)
            open_ = TrimBlanks(line.substr(6));
        return;
    }
    // Only the END of the open section closes it. Any other END line, or a nested BEGIN, is read
    // as an item of the open section.
    if (line == "END " + open_) {
        open_.clear();
        return;
    }
    if (!TakeItem(line))
        ++rejected_;
}

bool SheetSectionReader::TakeItem(const std::string& line) {
    std::vector<std::string> f;
    if (open_ == kRuns) {
        SheetRunStart r;
        if (!SplitFields(line, 2, f) || !ReadInt(f[0], r.row))
            return false;
        r.mark = f[1];
        sections_.runs.push_back(r);
    } else if (open_ == kPipelines) {
        SheetPipeline p;
        if (!SplitFields(line, 3, f) || !ReadInt(f[0], p.row))
            return false;
        p.spec = f[1];
        p.name = f[2];
        sections_.pipelines.push_back(p);
    } else if (open_ == kExisting) {
        int row = 0;
        // An EXISTING item is a bare row number, with no ";".
        if (!ReadInt(line, row))
            return false;
        sections_.existing.push_back(row);
    } else if (open_ == kWelds) {
        SheetWeld w;
        // The kind must be exactly MONTASJE or VERKSTED. The number and the identifier are kept as
        // free text without checks.
        if (!SplitFields(line, 9, f) || !ReadInt(f[1], w.rowBefore) || !ReadInt(f[2], w.rowAfter) ||
            !ReadReal(f[3], w.diameter) || (f[4] != "MONTASJE" && f[4] != "VERKSTED") ||
            !ReadReal(f[5], w.x) || !ReadReal(f[6], w.y) || !ReadReal(f[7], w.z))
            return false;
        w.number = f[0];
        w.field = f[4] == "MONTASJE";
        w.identifier = f[8];
        sections_.welds.push_back(w);
    } else if (open_ == kSpools) {
        SheetSpool p;
        if (!SplitFields(line, 2, f) || !ReadInt(f[0], p.row))
            return false;
        p.name = f[1];
        sections_.spools.push_back(p);
    } else if (open_ == kEnds) {
        SheetRowEnds e;
        if (!SplitFields(line, 3, f) || !ReadInt(f[0], e.row))
            return false;
        e.entry = f[1];
        e.exit = f[2];
        sections_.ends.push_back(e);
    }
    // Items of a section this reader does not know are passed over quietly.
    return true;
}
