#include "pcf/pcfdebug_model.h"

#include <algorithm>
#include <cmath>

#include "env/cp1252.h"
#include "pcf/pcfdebug_reader.h"
#include "pcf/text_helpers.h"

namespace {

// A component keyword indented this far or less starts a component.
constexpr int kMostComponentIndent = 3;
constexpr double kMillimetresPerInch = 25.4;
// Points this close (mm) are one place of the model.
constexpr double kSamePlace = 1.0;

// The text after the first word, without blanks around it.
std::string_view AfterFirstWord(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && !IsSpaceOrTab(text[pos])) ++pos;
    while (pos < text.size() && IsSpaceOrTab(text[pos])) ++pos;
    return text.substr(pos);
}

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        std::size_t follow = 0;
        if (byte < 0x80)
            follow = 0;
        else if (byte >= 0xC2 && byte <= 0xDF)
            follow = 1;
        else if ((byte & 0xF0) == 0xE0)
            follow = 2;
        else if (byte >= 0xF0 && byte <= 0xF4)
            follow = 3;
        else
            return false;
        if (text.size() - i - 1 < follow)
            return false;
        for (std::size_t k = 1; k <= follow; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += follow + 1;
    }
    return true;
}

// The word of a header line in capitals: header keywords count in any case.
std::string UpperWord(std::string_view word) {
    std::string upper(word);
    for (char& ch : upper)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    return upper;
}

bool IsPipelineReference(std::string_view word) {
    return word.size() == 18 && UpperWord(word) == "PIPELINE-REFERENCE";
}

}  // namespace

std::string PcfText(std::string_view bytes) {
    if (IsAscii(bytes) || IsValidUtf8(bytes))
        return std::string(bytes);
    return Cp1252ToUtf8(bytes);
}

bool IsCopyOf(const PcfComponent& a, const PcfComponent& b) {
    if (a.keyword != b.keyword || a.endPoints < 2 || b.endPoints < 2)
        return false;
    auto same = [](const PcfPoint& p, const PcfPoint& q) {
        return Length(Between(p, q)) <= kSamePlace;
    };
    return (same(a.ends[0], b.ends[0]) && same(a.ends[1], b.ends[1])) ||
           (same(a.ends[0], b.ends[1]) && same(a.ends[1], b.ends[0]));
}

PcfModelReader::PcfModelReader(PcfReader& reader, int mostRows, int mostOtherParts)
    : reader_(reader), mostRows_(mostRows), mostOtherParts_(mostOtherParts) {}

PcfRefusal PcfModelReader::Read(PcfModel& model, std::size_t expectedComponents) {
    model = PcfModel();
    model.components.reserve(expectedComponents);
    // Most files give texts (an item code, a material) for about every
    // other component at most.
    model.details.reserve(expectedComponents / 2);
    model.pipelines.emplace_back();
    model_ = &model;
    while (refusal_ == PcfRefusal::kNone && !reader_.AtEnd()) Take(reader_.NextLine());
    if (refusal_ == PcfRefusal::kNone) {
        EndComponent();
        ResolveMaterials();
    }
    model_ = nullptr;
    return refusal_;
}

bool PcfModelReader::Refuse(PcfRefusal why, std::string text) {
    refusal_ = why;
    refusedText_ = std::move(text);
    return false;
}

void PcfModelReader::Take(const PcfLine& line) {
    if (line.text.empty())
        return;
    // The line starts with its first word. A component keyword stands alone
    // on its line: most lines, with words after the first, are none.
    const std::size_t wordEnd = FirstBlank(line.text);
    const std::string_view word = line.text.substr(0, wordEnd);
    if (const int keyword = wordEnd == line.text.size() ? PcfReader::KeywordIndex(word) : -1;
        keyword >= 0) {
        if (line.indent > kMostComponentIndent) {
            // An item of the component above, such as its end connection.
            inItem_ = inComponent_;
            return;
        }
        EndComponent();
        inMaterials_ = false;
        // A keyword alone on the file's last line has nothing of a component.
        if (!reader_.AtEnd())
            StartComponent(keyword, reader_.LineNumber());
        return;
    }
    if (IsPipelineReference(word) && (line.indent <= kMostComponentIndent || !inComponent_)) {
        EndComponent();
        inMaterials_ = false;
        StartPipeline(AfterFirstWord(line.text));
        return;
    }
    if (line.indent <= kMostComponentIndent && UpperWord(word) == "MATERIALS") {
        EndComponent();
        inMaterials_ = true;
        return;
    }
    if (inMaterials_) {
        TakeMaterialLine(line, word);
        return;
    }
    if (inComponent_) {
        if (!inItem_)
            TakeAttribute(line.text, word);
        return;
    }
    TakeHeaderItem(line.text);
}

void PcfModelReader::StartPipeline(std::string_view name) {
    // The header's own block, named late, is no pipeline of its own.
    if (!model_->pipelines.back().name.empty() || componentsInPipeline_ > 0)
        model_->pipelines.emplace_back();
    componentsInPipeline_ = 0;
    model_->pipelines.back().name = PcfText(name);
}

void PcfModelReader::TakeHeaderItem(std::string_view text) {
    std::string key = UpperWord(PcfReader::PickWord(text, 1));
    std::string_view value = PcfReader::PickWord(text, 2);
    if (key == "PIPING-SPEC") {
        model_->pipelines.back().spec = PcfText(value);
        return;
    }
    // Units hold for the whole file: the header before the first component names them.
    if (componentsMet_)
        return;
    std::string unit = UpperWord(value);
    if (key == "UNITS-BORE") {
        if (unit == "MM")
            model_->boreUnit = BoreUnit::kMillimetres;
        else if (unit == "INCH")
            model_->boreUnit = BoreUnit::kInches;
        else if (unit == "INCH-SIXTEENTH")
            model_->boreUnit = BoreUnit::kSixteenths;
        else
            Refuse(PcfRefusal::kUnknownUnit, PcfText(text));
    } else if (key == "UNITS-CO-ORDS") {
        if (unit == "MM")
            scale_ = 1;
        else if (unit == "INCH")
            scale_ = kMillimetresPerInch;
        else
            Refuse(PcfRefusal::kUnknownUnit, PcfText(text));
    }
}

void PcfModelReader::StartComponent(int keyword, int line) {
    inComponent_ = true;
    inItem_ = false;
    componentsMet_ = true;
    // Read in place: a component that is not kept is dropped again at its end.
    PcfComponent& c = model_->components.emplace_back();
    c.keyword = keyword;
    c.line = line;
    c.pipeline = static_cast<int>(model_->pipelines.size()) - 1;
    hasCoords_ = false;
    tagFound_ = false;
}

void PcfModelReader::TakeAttribute(std::string_view text, std::string_view word) {
    PcfComponent& c = model_->components.back();
    // The line's words after the first; the line starts with its first word.
    auto point = [&] { return reader_.PointAfterKeyword(text.substr(word.size()), scale_); };
    // The attributes that carry a point or a number, told apart by their
    // length first: nearly every line of a file is one of them.
    switch (word.size()) {
        case 9:
            if (SameShortText(word, "END-POINT")) {
                if (c.endPoints < 2) {
                    c.ends[c.endPoints] = point();
                    model_->tellsFabrication |= c.ends[c.endPoints].endType[0] != 0;
                }
                ++c.endPoints;
                return;
            }
            break;
        case 12:
            if (SameShortText(word, "CENTRE-POINT")) {
                if (!c.hasCentre)
                    c.centre = point();
                c.hasCentre = true;
                return;
            }
            break;
        case 13:
            if (word.substr(0, 6) == "BRANCH" && word.substr(7) == "-POINT") {
                // BRANCH1-POINT, then BRANCH2-POINT
                if (word[6] == '1' + c.branchCount && c.branchCount < PcfComponent::kMostBranches)
                    c.branches[c.branchCount++] = point();
                return;
            }
            break;
        case 7:
            if (SameShortText(word, "CO-ORDS")) {
                // Only an open end takes its point from here; for a support or
                // a message it marks a place the sheet does not show, and its
                // numbers are not read.
                if (!hasCoords_ && PcfReader::Keywords()[c.keyword].part == PcfPart::kOpenEnd)
                    coords_ = point();
                hasCoords_ = true;
                return;
            }
            break;
        case 5:
            if (SameShortText(word, "ANGLE")) {
                std::string_view value = PcfReader::PickWord(text, 2);
                // An ANGLE line without a value says nothing.
                if (c.angleWord < 0 && !value.empty()) {
                    c.angleWord = AddText(PcfText(value));
                    c.angle = reader_.Number(value);
                }
                return;
            }
            break;
        case 11:
            if (SameShortText(word, "BEND-RADIUS")) {
                if (c.bendRadius == 0)
                    c.bendRadius = std::fabs(reader_.Number(PcfReader::PickWord(text, 2))) * scale_;
                return;
            }
            break;
        default:
            break;
    }
    if (!tagFound_ && text.substr(0, 3) == "TAG") {
        tagFound_ = true;
        std::string_view tag = PcfReader::PickWord(text, 2);
        c.tag = tag.empty() || tag == "VIMO" ? -1 : AddText(PcfText(tag));
        return;
    }
    TakeMark(text, word);
}

int PcfModelReader::AddText(std::string text) {
    model_->texts.push_back(std::move(text));
    return static_cast<int>(model_->texts.size()) - 1;
}

PcfDetails& PcfModelReader::DetailsOf(PcfComponent& c) {
    if (c.details < 0) {
        c.details = static_cast<int>(model_->details.size());
        model_->details.emplace_back();
    }
    return model_->details[c.details];
}

void PcfModelReader::TakeMark(std::string_view text, std::string_view word) {
    PcfComponent& c = model_->components.back();
    const std::string_view rest = AfterFirstWord(text);
    const int detailsBefore = c.details;
    const bool marksBefore = c.existing || c.fabrication || c.erection;
    if (word == "SKEY") {
        DetailsOf(c).skey = UpperWord(PcfReader::PickWord(text, 2));
    } else if (word == "ITEM-CODE") {
        DetailsOf(c).itemCode = PcfText(rest);
    } else if (word == "MATERIAL-IDENTIFIER") {
        DetailsOf(c).materialId = PcfText(rest);
    } else if (word == "ITEM-DESCRIPTION") {
        DetailsOf(c).description = PcfText(rest);
    } else if (word == "MATERIAL" || word == "MATERIAL-GRADE") {
        DetailsOf(c).material = PcfText(rest);
    } else if (word == "STATUS") {
        // DOTTED-UNDIMENSIONED, DOTTED-DIMENSIONED: drawn as there already.
        c.existing = c.existing || UpperWord(rest).rfind("DOTTED", 0) == 0;
    } else if (word == "MATERIAL-LIST") {
        c.existing = c.existing || UpperWord(rest) == "EXCLUDE";
    } else if (word == "FABRICATION-ITEM") {
        c.fabrication = true;
    } else if (word == "ERECTION-ITEM") {
        c.erection = true;
    } else if (word == "CATEGORY") {
        const std::string category = UpperWord(rest);
        c.fabrication = c.fabrication || category == "FABRICATION";
        c.erection = c.erection || category == "ERECTION";
    } else if (word == "REPEAT-WELD-IDENTIFIER" || word == "WELD-REMARK-NUMBER") {
        // The first identifier given wins; "0" is what exporters write for none.
        PcfDetails& d = DetailsOf(c);
        if (d.weldId.empty() && !rest.empty() && rest != "0")
            d.weldId = PcfText(rest);
    } else if (word == "SPOOL-IDENTIFIER") {
        DetailsOf(c).spoolId = PcfText(rest);
    }
    if (c.details != detailsBefore || (!marksBefore && (c.existing || c.fabrication || c.erection)))
        model_->tellsFabrication = true;
}

void PcfModelReader::TakeMaterialLine(const PcfLine& line, std::string_view word) {
    const std::string value = PcfText(AfterFirstWord(line.text));
    if (line.indent <= kMostComponentIndent) {
        // An item starts with its identifier or its item code in column 0.
        openMaterial_ = -1;
        if (word != "MATERIAL-IDENTIFIER" && word != "ITEM-CODE")
            return;
        openMaterial_ = static_cast<int>(materials_.size());
        materials_.emplace_back();
        if (word == "ITEM-CODE") {
            materials_.back().itemCode = value;
            materialByCode_.emplace(value, openMaterial_);
        } else {
            materialById_.emplace(value, openMaterial_);
        }
        return;
    }
    if (openMaterial_ < 0)
        return;
    MaterialItem& item = materials_[openMaterial_];
    if (word == "DESCRIPTION") {
        item.description = value;
    } else if (word == "ITEM-CODE" && item.itemCode.empty()) {
        item.itemCode = value;
        materialByCode_.emplace(value, openMaterial_);
    } else if (word == "MATERIAL" || word == "MATERIAL-GRADE") {
        item.material = value;
    }
}

void PcfModelReader::ResolveMaterials() {
    if (materials_.empty())
        return;
    for (PcfDetails& d : model_->details) {
        const MaterialItem* item = nullptr;
        if (auto it = materialById_.find(d.materialId);
            !d.materialId.empty() && it != materialById_.end())
            item = &materials_[it->second];
        else if (auto code = materialByCode_.find(d.itemCode);
                 !d.itemCode.empty() && code != materialByCode_.end())
            item = &materials_[code->second];
        if (!item)
            continue;
        if (d.description.empty())
            d.description = item->description;
        if (d.material.empty())
            d.material = item->material;
        if (d.itemCode.empty())
            d.itemCode = item->itemCode;
    }
}

void PcfModelReader::EndComponent() {
    if (!inComponent_)
        return;
    inComponent_ = false;
    inItem_ = false;
    PcfModel& m = *model_;
    PcfComponent& current = m.components.back();
    const PcfKeyword& keyword = PcfReader::Keywords()[current.keyword];
    bool openEndMayFollow = false;
    bool keep = false;
    bool row = false;
    switch (keyword.part) {
        case PcfPart::kOpenEnd:
            if (openEndMayFollow_ && lastRow_ >= 0 && m.components[lastRow_].openEnd < 0 &&
                (current.endPoints > 0 || hasCoords_)) {
                m.components[lastRow_].openEnd = static_cast<int>(m.openEnds.size());
                m.openEnds.push_back(current.endPoints > 0 ? current.ends[0] : coords_);
            }
            break;
        case PcfPart::kWeld:
            if (!weldGapFound_ && current.endPoints >= 2) {
                weldGapFound_ = true;
                m.weldGap = Length(Between(current.ends[0], current.ends[1]));
            }
            // What follows the weld may still be the open end of the row before it.
            openEndMayFollow = openEndMayFollow_;
            keep = current.HasPoint();
            m.tellsFabrication = true;
            break;
        case PcfPart::kFabricationItem:
            // An instrument or special part made in the shop is welded into
            // the spool like any part; one fitted at erection only joins
            // what it touches.
            if (current.fabrication) {
                row = true;
                keep = true;
                openEndMayFollow = true;
                break;
            }
            [[fallthrough]];
        case PcfPart::kNoSymbol: {
            auto it = m.passedOver.begin();
            while (it != m.passedOver.end() && it->first != keyword.keyword) ++it;
            if (it == m.passedOver.end())
                m.passedOver.emplace_back(keyword.keyword, 1);
            else
                ++it->second;
            keep = current.endPoints > 0 || current.branchCount > 0;
            break;
        }
        case PcfPart::kNotOfTheSpool:
            // A gasket joins the flanges it stands between; a support or a
            // message is only a mark at a point.
            keep = current.endPoints > 0;
            break;
        default:
            row = true;
            keep = true;
            openEndMayFollow = true;
            break;
    }
    openEndMayFollow_ = openEndMayFollow;
    if (!keep) {
        if (current.details >= 0 && current.details + 1 == static_cast<int>(m.details.size()))
            m.details.pop_back();
        // Its texts were added last, the later one at the end.
        for (int text :
             {std::max(current.angleWord, current.tag), std::min(current.angleWord, current.tag)})
            if (text >= 0 && text + 1 == static_cast<int>(m.texts.size()))
                m.texts.pop_back();
        m.components.pop_back();
        return;
    }
    current.row = row;
    if (row) {
        if (++m.partRows > mostRows_) {
            Refuse(PcfRefusal::kTooManyParts, {});
            return;
        }
        lastRow_ = static_cast<int>(m.components.size()) - 1;
    } else if (++otherParts_ > mostOtherParts_) {
        Refuse(PcfRefusal::kTooManyParts, {});
        return;
    }
    ++componentsInPipeline_;
}
