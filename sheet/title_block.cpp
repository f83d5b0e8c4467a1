#include <algorithm>
#include <string>

#include "app/program.h"
#include "env/qv_reg.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/hostinfo.h"
#include "preview/oppsett.h"
#include "preview/preview.h"
#include "sheet/sheet_painter.h"

namespace {

constexpr Rgb kLightGrey{192, 192, 192};
const std::string kEllipsis = "\u2026";

// The logo's largest box in the firm's cell, mm.
constexpr int kLogoWidth = 18, kLogoHeight = 18;

// The texts of the title block's cells start here and may run to 1 mm short
// of the page's right edge, mm from the right edge.
constexpr int kValueLeft = 75;

}  // namespace

std::string SheetPainter::FitEnd(const std::string& text, int widthPx) {
    if (c.TextWidth(text) <= widthPx)
        return text;
    // Cut at whole characters (UTF-8) from the end until the rest fits with "…".
    std::string kept = text;
    while (!kept.empty()) {
        do kept.pop_back();
        while (!kept.empty() && (static_cast<unsigned char>(kept.back()) & 0xC0) == 0x80);
        if (!kept.empty())
            kept.pop_back();  // the lead byte of a cut letter, or one more plain letter
        if (c.TextWidth(kept + kEllipsis) <= widthPx)
            return kept + kEllipsis;
    }
    return kEllipsis;
}

std::string SheetPainter::FitPath(const std::string& label, const std::string& path, int widthPx) {
    if (c.TextWidth(label + path) <= widthPx)
        return label + path;
    // As much of the folder as fits, always the file's own name.
    for (std::size_t slash = path.find_first_of("/\\"); slash != std::string::npos;
         slash = path.find_first_of("/\\", slash + 1)) {
        const std::string shorter = label + kEllipsis + path.substr(slash);
        if (c.TextWidth(shorter) <= widthPx)
            return shorter;
    }
    const std::size_t last = path.find_last_of("/\\");
    const std::string name = last == std::string::npos ? path : path.substr(last + 1);
    if (c.TextWidth(label + name) <= widthPx)
        return label + name;
    return FitEnd(label + name, widthPx);
}

void SheetPainter::DrawTitleBlock() {
    c.brush = kWhite;
    c.pen.color = kBlack;
    c.font.name = "Arial";
    LineWidth(3);
    c.Rectangle(0, 0, W(), H());

    LineWidth(3);
    c.Polyline({{FromRight(80), H()}, {FromRight(80), FromBottom(60)}, {W(), FromBottom(60)}});
    c.Line(FromRight(60), H(), FromRight(60), FromBottom(20));
    c.Line(FromRight(80), FromBottom(20), W(), FromBottom(20));
    c.Line(FromRight(80), FromBottom(10), FromRight(60), FromBottom(10));
    c.Line(FromRight(80), FromBottom(50), W(), FromBottom(50));
    c.Line(FromRight(80), FromBottom(40), W(), FromBottom(40));

    // The firm's cell: the logo at its left when one is shown, the texts
    // beside it, each as large as fits.
    const int logoWidth = LogoBox().Width();
    const int firmLeft = FromRight(56) + (logoWidth > 0 ? pmm(logoWidth - 1) : 0);
    const int firmWidth = W() - pmm(1) - firmLeft;
    c.font.name = "Times New Roman";
    c.font.bold = true;
    c.font.italic = false;
    FitSize(FirmText(&TOppsettForm::EditFirmanavn), 16, firmWidth);
    c.TextOut(firmLeft, FromBottom(19), FitEnd(FirmText(&TOppsettForm::EditFirmanavn), firmWidth));
    FitSize(FirmText(&TOppsettForm::EditAdresse1), 12, firmWidth);
    c.TextOut(firmLeft, FromBottom(11), FitEnd(FirmText(&TOppsettForm::EditAdresse1), firmWidth));

    RegularStyle();
    c.font.name = "Arial";
    TextSize(kSmallestText);
    const std::string place =
        FirmText(&TOppsettForm::EditPostNummer) + " " + FirmText(&TOppsettForm::EditPostSted);
    c.TextOut(firmLeft, FromBottom(4), FitEnd(place, firmWidth));
    c.TextOut(FromRight(79), FromBottom(59), "PROSJEKT:");
    c.TextOut(FromRight(79), FromBottom(49), "System/SFI:");
    c.TextOut(FromRight(79), FromBottom(39), "RØR:");
    c.TextOut(FromRight(79), FromBottom(19), "DATE:");

    // Each value below its label, cut where it would leave the page.
    const int valueWidth = W() - pmm(1) - FromRight(kValueLeft);
    c.TextOut(FromRight(kValueLeft), FromBottom(55), FitEnd(sheet_.Prosjekt, valueWidth));
    c.TextOut(FromRight(kValueLeft), FromBottom(45), FitEnd(sheet_.SFI, valueWidth));
    c.font.bold = true;
    c.TextOut(FromRight(kValueLeft), FromBottom(35),
              FitEnd(sheet_.PipelineName(pipeline_), valueWidth));
    RegularStyle();
    // The source by the file's name, with as much of its folder as fits.
    c.TextOut(FromRight(kValueLeft), FromBottom(31),
              FitPath("SOURCE: ", sheet_.SourceText, valueWidth));
    c.TextOut(FromRight(kValueLeft), FromBottom(27),
              FitEnd("PIPING SPEC: " + sheet_.PipelineSpec(pipeline_), valueWidth));
    TextSize(9);
    c.TextOut(FromRight(78), FromBottom(15), program_.clock.ShortDateText());
}

void SheetPainter::FitSize(const std::string& text, int size, int widthPx) {
    TextSize(size);
    while (c.font.size > kSmallestText && c.TextWidth(text) > widthPx) TextSize(c.font.size - 1);
}

void SheetPainter::DrawViewWord() {
    c.font.color = kLightGrey;
    TextSize(20);
    c.font.name = "Arial Black";
    if (Option(kPrintBIGINFO))
        c.TextOut(pmm(2), pmm(2), Boying() ? "BØYING" : "DELEBYGGING");
}

void SheetPainter::DrawNotice() {
    const MmRect& box = furniture_.notice;
    c.pen.color = kBlack;
    c.brush = kWhite;
    RegularStyle();
    LineWidth(2);
    RectMm(box.x1, box.y1, box.x2, box.y2);

    TextSize(kSmallestText);
    c.font.name = "Arial";
    c.font.color = kBlack;
    const int lineHeight = c.TextHeight("Mg");
    int y = pmm(box.y1 + 1);
    for (const char* line : NoticeLines()) {
        c.TextOut(pmm(box.x1 + 2), y, line);
        y += lineHeight;
    }
}

MmRect SheetPainter::LogoBox() const {
    if (!Option(kLogoVis))
        return {};
    const std::optional<Bitmap>& logo = sheet_.Logo();
    if (!logo || logo->width <= 0 || logo->height <= 0)
        return {};
    // As large as the box allows, its shape kept, whatever the printer's resolution.
    int width = kLogoWidth;
    int height = std::max(1, static_cast<int>(double(width) * logo->height / logo->width + 0.5));
    if (height > kLogoHeight) {
        height = kLogoHeight;
        width = std::max(1, static_cast<int>(double(height) * logo->width / logo->height + 0.5));
    }
    const int left = Wmm() - 59, top = Hmm() - 19;
    return {left, top, left + width, top + height};
}

void SheetPainter::DrawLogo() {
    const std::optional<Bitmap>& logo = sheet_.Logo();
    if (!logo)
        return;
    const MmRect box = LogoBox();
    c.CopyBitmap(pmm(box.x1), pmm(box.y1), pmm(box.x2), pmm(box.y2), *logo, 0, 0, logo->width,
                 logo->height, kWhite);
}
