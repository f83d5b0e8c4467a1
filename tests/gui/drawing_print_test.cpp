// Drawings printed on the "PDF file" printer: a PDF as it is, a picture on
// one page, a DXF rendered and fitted onto one monochrome A4 landscape page.
// The pages are looked at with poppler's tools, not with the PDF library the
// printer draws with.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "gui/drawing_page.h"
#include "gui/qt_printer.h"
#include "tests/gui/qt_test_app.h"

namespace fs = std::filesystem;

namespace {

std::string Tool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return {};
    return p.readAllStandardOutput().toStdString();
}

struct PageLook {
    int pages = 0;
    double widthPt = 0, heightPt = 0;
    int ink = 0;  // dark pixels of a grey picture at 20 dots per inch
    // Where the ink is on a picture at 100 dots per inch (fine enough that no
    // line of a one-bit image is lost in the scaling), and its size.
    int width = 0, height = 0;
    int inkLeft = 0, inkTop = 0, inkRight = -1, inkBottom = -1;
    std::string images;  // pdfimages -list, for the colour and depth of what is drawn
};

struct Grey {
    int width = 0, height = 0;
    std::string pixels;
};

Grey GreyPicture(const QString& pdf, int dpi) {
    Grey grey;
    const std::string pgm =
        Tool("pdftoppm", {"-gray", "-r", QString::number(dpi), "-f", "1", "-l", "1", pdf});
    int maxValue = 0, offset = 0;
    if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &grey.width, &grey.height, &maxValue, &offset) ==
            3 &&
        pgm.size() >= static_cast<std::size_t>(offset + 1 + grey.width * grey.height))
        grey.pixels = pgm.substr(offset + 1, static_cast<std::size_t>(grey.width) * grey.height);
    return grey;
}

// The first page as pdfinfo and poppler's pictures of it see it.
PageLook Look(const fs::path& pdf) {
    PageLook look;
    const QString file = QString::fromStdString(pdf.string());
    const std::string info = Tool("pdfinfo", {file});
    std::sscanf(info.c_str() + std::min(info.size(), info.find("Pages:")), "Pages: %d",
                &look.pages);
    const auto size = info.find("Page size:");
    if (size != std::string::npos)
        std::sscanf(info.c_str() + size, "Page size: %lf x %lf", &look.widthPt, &look.heightPt);
    for (unsigned char value : GreyPicture(file, 20).pixels) look.ink += value < 128;
    const Grey fine = GreyPicture(file, 100);
    look.width = fine.width;
    look.height = fine.height;
    look.inkLeft = fine.width;
    look.inkTop = fine.height;
    for (int y = 0; y < fine.height; ++y)
        for (int x = 0; x < fine.width; ++x)
            if (static_cast<unsigned char>(fine.pixels[y * fine.width + x]) < 128) {
                look.inkLeft = std::min(look.inkLeft, x);
                look.inkRight = std::max(look.inkRight, x);
                look.inkTop = std::min(look.inkTop, y);
                look.inkBottom = std::max(look.inkBottom, y);
            }
    look.images = Tool("pdfimages", {"-list", file});
    return look;
}

// The pictures of a pdfimages list that are grey, one bit a pixel.
int OneBitGreyImages(const std::string& list) {
    std::istringstream lines(list);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
        count += w.size() > 7 && w[2] == "image" && w[5] == "gray" && w[7] == "1";
    }
    return count;
}

bool HasDxfRenderer() {
    return Tool("/usr/bin/python3", {"-c", "import ezdxf, matplotlib; print('yes')"}) == "yes\n";
}

class DrawingPrint : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureQtApp();
        std::random_device random;
        root = fs::temp_directory_path() / ("vimo-drawings-" + std::to_string(random()));
        fs::create_directories(root / "spool");
        printer.SetPdfFolderProvider([this] { return (root / "export" / "pdf").string() + "/"; });
        ASSERT_EQ(printer.CurrentPrinterName(), "PDF file");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    DrawingJob Job(const fs::path& file, const std::string& kind) {
        DrawingJob job;
        job.path = file.string();
        job.kind = kind;
        job.title = file.filename().string();
        job.rendering.workFolder = (root / "tmp").string() + "/";
        job.rendering.inputName = job.title;
        return job;
    }
    fs::path Spool(const std::string& name, const std::string& bytes) {
        std::ofstream(root / "spool" / name, std::ios::binary) << bytes;
        return root / "spool" / name;
    }
    std::vector<std::string> Exported() {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(root / "export" / "pdf", ec))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root;
    QtPrinter printer;
};

TEST_F(DrawingPrint, CadDrawingsBecomeOneMonochromeA4LandscapePageWithTheWholeDrawing) {
    if (!HasDxfRenderer())
        GTEST_SKIP() << "the DXF renderer (python3-ezdxf, python3-matplotlib) is not installed";
    struct Case {
        fs::path file;
        const char* what;
    };
    std::vector<Case> cases = {
        {fs::path(VIMO_FIXTURES_DIR) / "drawings" / "pipe-support-r12.dxf", "R12, hatch block"},
        {fs::path(VIMO_FIXTURES_DIR) / "drawings" / "flange-r2000.dxf", "R2000, HATCH, MTEXT"},
    };
    // Drawings of another CAD program, when its library is installed.
    const fs::path library = "/usr/share/librecad/library";
    for (const char* name : {"misc/a3.dxf", "plan/vegetation/v18.dxf"}) {
        if (fs::exists(library / name))
            cases.push_back({library / name, name});
        else
            std::cout << "# not tried (package librecad-data missing): " << name << "\n";
    }
    for (const Case& c : cases) {
        const fs::path drawing = root / "spool" / c.file.filename();
        fs::copy_file(c.file, drawing, fs::copy_options::overwrite_existing);
        ASSERT_TRUE(printer.PrintDrawing(Job(drawing, "dxf")))
            << c.what << ": " << printer.LastError();
        EXPECT_EQ(printer.FollowLastJob(), PrintJobStatus::Printed);
        EXPECT_EQ(fs::path(printer.LastPdfFile()).filename(), drawing.stem().string() + ".pdf");

        const PageLook look = Look(printer.LastPdfFile());
        EXPECT_EQ(look.pages, 1) << c.what;
        EXPECT_NEAR(look.widthPt, 841.9, 1.5) << c.what;
        EXPECT_NEAR(look.heightPt, 595.3, 1.5) << c.what;
        // Not blank, and fitted: the drawing spans the page across or down, inside its margin.
        EXPECT_GT(look.ink, 50) << c.what;
        const int inkWidth = look.inkRight - look.inkLeft + 1;
        const int inkHeight = look.inkBottom - look.inkTop + 1;
        EXPECT_TRUE(inkWidth > look.width * 0.85 || inkHeight > look.height * 0.85)
            << c.what << ": ink " << inkWidth << " x " << inkHeight << " on " << look.width << " x "
            << look.height;
        EXPECT_GE(look.inkLeft, 1) << c.what;
        EXPECT_GE(look.inkTop, 1) << c.what;
        // One black-and-white picture of the page.
        EXPECT_EQ(OneBitGreyImages(look.images), 1) << look.images;
    }
    // Nothing of the renderers is left behind.
    EXPECT_TRUE(fs::is_empty(root / "tmp") || fs::exists(root / "tmp" / "matplotlib"));
    for (const auto& entry : fs::directory_iterator(root / "tmp"))
        EXPECT_EQ(entry.path().filename(), "matplotlib");
}

// A DXF whose model space holds one block of `levels` levels: the lowest
// holds a line, each other holds `copies` inserts of the one below. With
// `selfInsert` the lowest inserts itself as well.
std::string NestedBlocks(int levels, int copies, bool selfInsert = false) {
    auto insert = [](const std::string& block, int x) {
        return "  0\nINSERT\n  8\n0\n  2\n" + block + "\n 10\n" + std::to_string(x) +
               "\n 20\n0.0\n 30\n0.0\n";
    };
    std::string dxf = "  0\nSECTION\n  2\nBLOCKS\n";
    for (int level = 0; level < levels; ++level) {
        const std::string name = "B" + std::to_string(level);
        dxf += "  0\nBLOCK\n  8\n0\n  2\n" + name + "\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n";
        if (level == 0) {
            dxf +=
                "  0\nLINE\n  8\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n1.0\n 21\n1.0\n 31\n0.0\n";
            if (selfInsert)
                dxf += insert(name, 2);
        }
        for (int copy = 0; level > 0 && copy < copies; ++copy)
            dxf += insert("B" + std::to_string(level - 1), copy * 2 * (level + 1));
        dxf += "  0\nENDBLK\n  8\n0\n";
    }
    return dxf + "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n" +
           insert("B" + std::to_string(levels - 1), 0) + "  0\nENDSEC\n  0\nEOF\n";
}

TEST_F(DrawingPrint, DrawingsThatShowNothingOrAreNoDrawingFailWithTheirReason) {
    if (!HasDxfRenderer())
        GTEST_SKIP() << "the DXF renderer (python3-ezdxf, python3-matplotlib) is not installed";
    // A DXF whose only entity lies on a frozen layer: the renderer gives an empty page.
    const std::string frozen =
        "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n1\n  0\nLAYER\n  2\nOLD\n"
        " 70\n1\n 62\n7\n  6\nCONTINUOUS\n  0\nENDTAB\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n"
        "  0\nLINE\n  8\nOLD\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n100.0\n 21\n50.0\n 31\n0.0\n"
        "  0\nENDSEC\n  0\nEOF\n";
    const std::pair<fs::path, std::string> cases[] = {
        {Spool("frozen.dxf", frozen), "the rendered page is empty"},
        {Spool("empty.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n"),
         "the rendered page is empty"},
        {Spool("parts list.dxf", "POS  PART        QTY\n1    FLANGE      2\n"),
         "not a DXF drawing"},
        {Spool("cut.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\nnot a group code\n"),
         "the DXF renderer failed (exit status 2): not a readable DXF drawing"},
        // Told from its blocks at once, before hours of drawing.
        {Spool("multiplies.dxf", NestedBlocks(12, 10)),
         "the DXF renderer failed (exit status 4): the drawing is too large to draw: its blocks "
         "multiply it to more than 1000000 entities"},
        {Spool("itself.dxf", NestedBlocks(1, 0, true)), "its block B0 inserts itself"},
    };
    for (const auto& [file, why] : cases) {
        EXPECT_FALSE(printer.PrintDrawing(Job(file, "dxf"))) << file;
        EXPECT_EQ(printer.FollowLastJob(), PrintJobStatus::Failed);
        EXPECT_NE(printer.LastError().find(why), std::string::npos)
            << file << ": " << printer.LastError();
    }
    EXPECT_TRUE(Exported().empty());

    // Blocks within blocks of a real size are drawn.
    EXPECT_TRUE(printer.PrintDrawing(Job(Spool("nested.dxf", NestedBlocks(4, 3)), "dxf")))
        << printer.LastError();
}

// A PDF of one page showing the text, as another program writes it.
void WritePdf(const fs::path& path, const QString& text) {
    QPdfWriter writer(QString::fromStdString(path.string()));
    writer.setPageSize(QPageSize(QPageSize::A3));
    QPainter painter(&writer);
    painter.setFont(QFont("Liberation Sans", 40));
    painter.drawText(QPointF(1000, 2000), text);
}

TEST_F(DrawingPrint, PdfIsCopiedAsItIsUnderTheSheetsNaming) {
    const fs::path pdf = root / "spool" / "Pump room.pdf";
    WritePdf(pdf, "PUMP ROOM LAYOUT");
    for (int n = 0; n < 2; ++n) {
        ASSERT_TRUE(printer.PrintDrawing(Job(pdf, "pdf"))) << printer.LastError();
        std::ifstream a(pdf, std::ios::binary), b(printer.LastPdfFile(), std::ios::binary);
        EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(a), {},
                               std::istreambuf_iterator<char>(b), {}));
    }
    // No half-written file is left, and an earlier file is never replaced.
    EXPECT_EQ(Exported(), (std::vector<std::string>{"Pump room-1.pdf", "Pump room.pdf"}));
}

TEST_F(DrawingPrint, AFullExportFolderIsAFailedPrintThatLeavesNoPartOfAFile) {
    const fs::path folder = root / "export" / "pdf";
    fs::create_directories(folder);
    const std::string target = folder.string();
    if (::mount("tmpfs", target.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): not tried";
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount(path.c_str()); }
    } unmount{target};
    const fs::path pdf = root / "spool" / "plan.pdf";
    WritePdf(pdf, std::string(4000, 'X').c_str());
    std::ofstream(folder / "filler", std::ios::binary) << std::string(64 * 1024, '\0');
    EXPECT_FALSE(printer.PrintDrawing(Job(pdf, "pdf")));
    EXPECT_NE(printer.LastError().find(std::strerror(ENOSPC)), std::string::npos)
        << printer.LastError();
    EXPECT_FALSE(printer.DrawingAtFault()) << "a full disk mends with time";
    EXPECT_EQ(Exported(), std::vector<std::string>{"filler"});

    fs::remove(folder / "filler");
    EXPECT_TRUE(printer.PrintDrawing(Job(pdf, "pdf"))) << printer.LastError();
    EXPECT_EQ(Exported(), std::vector<std::string>{"plan.pdf"});
}

TEST_F(DrawingPrint, FilesThatAreNotWhatTheirNameSaysAreFailedPrints) {
    // A picture of another format under a JPG's name: never guessed from its content.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::black);
    ASSERT_TRUE(picture.save(QString::fromStdString((root / "spool" / "png.jpg").string()), "PNG"));
    const struct {
        fs::path file;
        const char* kind;
        const char* why;
    } cases[] = {
        {Spool("text.pdf", "Not a PDF\n"), "pdf", "not a PDF file that opens"},
        {Spool("cut.pdf", "%PDF-1.4\n1 0 obj\n<< /Type /Catalog"), "pdf",
         "not a PDF file that opens"},
        {Spool("text.jpg", "Not a picture\n"), "jpg", "the picture does not decode"},
        {Spool("cut.jpg", "\xFF\xD8\xFF\xE0\x00\x10JFIF"), "jpg", "the picture does not decode"},
        {root / "spool" / "png.jpg", "jpg", "the picture does not decode"},
        {root / "spool" / "gone.dxf", "dxf", "cannot read the drawing: No such file"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(printer.PrintDrawing(Job(c.file, c.kind))) << c.file;
        EXPECT_EQ(printer.FollowLastJob(), PrintJobStatus::Failed);
        EXPECT_EQ(printer.LastError().rfind(c.why, 0), 0u) << c.file << ": " << printer.LastError();
        // Only a change mends it: not tried again by time.
        EXPECT_TRUE(printer.DrawingAtFault()) << c.file;
    }
    EXPECT_TRUE(Exported().empty());
}

TEST_F(DrawingPrint, APictureTooLargeOrOfTooManyScansIsRefusedBeforeItIsDecoded) {
    QImage small(64, 48, QImage::Format_RGB32);
    small.fill(Qt::darkGray);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && small.save(&buffer, "JPG"));
    const std::string bytes = jpeg.toStdString();
    // Its frame header claims 5 000 x 60 000 pixels: a decoder would take minutes and gigabytes.
    std::string huge = bytes;
    const auto frame = huge.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    huge[frame + 5] = static_cast<char>(60000 >> 8);
    huge[frame + 6] = static_cast<char>(60000 & 0xFF);
    huge[frame + 7] = static_cast<char>(5000 >> 8);
    huge[frame + 8] = static_cast<char>(5000 & 0xFF);
    // 150 scans more before its end: each would be a pass over the whole picture.
    std::string scans = bytes;
    std::string scan = std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
    std::string many;
    for (int i = 0; i < 150; ++i) many += scan;
    scans.insert(scans.rfind("\xFF\xD9"), many);
    const struct {
        fs::path file;
        const char* why;
    } cases[] = {
        {Spool("huge.jpg", huge), "the picture has 5000 x 60000 pixels, more than 100 million"},
        {Spool("scans.jpg", scans), "the picture has 151 scans, more than 100"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(printer.PrintDrawing(Job(c.file, "jpg"))) << c.file;
        EXPECT_EQ(printer.LastError(), c.why);
        EXPECT_TRUE(printer.DrawingAtFault());
    }
    EXPECT_TRUE(Exported().empty());
}

TEST_F(DrawingPrint, ARenderedPageThatIsGivenUpIsNotDrawn) {
    const fs::path pdf = root / "rendered.pdf";
    WritePdf(pdf, "A RENDERED DRAWING");
    const QString file = QString::fromStdString(pdf.string());
    QImage page;
    std::string why;
    int asked = 0;
    EXPECT_TRUE(RenderDrawingPage(
        file, {800, 600}, 100, [&] { return ++asked < 0; }, page, why))
        << why;
    EXPECT_GT(asked, 0) << "asked while it draws";
    EXPECT_FALSE(RenderDrawingPage(
        file, {800, 600}, 100, [] { return true; }, page, why));
    EXPECT_EQ(why, "the rendered page took too long to draw");
}

TEST_F(DrawingPrint, PictureIsFittedOnOnePageTurnedLikeItAndNeverEnlarged) {
    struct Case {
        QSize pixels;
        bool landscape;
        double widthInch;  // expected width on the page, 0 = fitted to the page
        double heightInch;
    };
    // A4 less 5 mm margins: 287 x 200 mm landscape, 200 x 287 mm portrait.
    const Case cases[] = {
        {{6000, 3000}, true, 0, 0},
        {{3000, 6000}, false, 0, 0},
        {{300, 150}, true, 1.0, 0.5},  // one inch at 300 dots per inch, not blown up
    };
    for (const Case& c : cases) {
        QImage image(c.pixels, QImage::Format_RGB32);
        image.fill(QColor(40, 40, 40));
        const fs::path jpg = root / "spool" / "photo.jpg";
        ASSERT_TRUE(image.save(QString::fromStdString(jpg.string()), "JPG"));
        ASSERT_TRUE(printer.PrintDrawing(Job(jpg, "jpg"))) << printer.LastError();
        const PageLook look = Look(printer.LastPdfFile());
        EXPECT_EQ(look.pages, 1);
        EXPECT_EQ(look.widthPt > look.heightPt, c.landscape) << c.pixels.width();
        EXPECT_GT(look.ink, 0);
        const double inkWidthInch = (look.inkRight - look.inkLeft + 1) / 100.0;
        const double inkHeightInch = (look.inkBottom - look.inkTop + 1) / 100.0;
        if (c.widthInch > 0) {
            EXPECT_NEAR(inkWidthInch, c.widthInch, 0.03);
            EXPECT_NEAR(inkHeightInch, c.heightInch, 0.03);
        } else {
            // Fitted: the long side fills the page's long side less its margins, aspect kept.
            EXPECT_NEAR(std::max(inkWidthInch, inkHeightInch), 287 / 25.4, 0.05);
            EXPECT_NEAR(std::min(inkWidthInch, inkHeightInch), 287 / 25.4 / 2, 0.05);
        }
        // Centred on the page.
        EXPECT_NEAR(look.inkLeft + look.inkRight, look.width - 1, 3);
        EXPECT_NEAR(look.inkTop + look.inkBottom, look.height - 1, 3);
    }
}

}  // namespace
