/*
 * Tests the Qt bender chooser against its form model. Each test builds a TestProgram with its load
 * windows and a three-bender catalogue, then shows the form with B1 chosen. It then wraps the form
 * in a BendDialog and checks what the widgets show and what reaches the form. Choosing in the list
 * only previews a bender; the OK button puts it into force on the form and in the program's sizes.
 * Other cases check grid column widths against font metrics, plain-text labels in Norwegian order,
 * the drawn machine picture and the chooser's time limit.
 */
#include "gui/bend_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>

#include "tests/gui/qt_test_app.h"
#include "tests/preview/load_support.h"

namespace {

class BendDialogTest : public ::testing::Test {
  protected:
    // The catalogue is installed and B1 named before FormShow, so every test starts from a form
    // already shown with B1.
    BendDialogTest() {
        EnsureQtApp();
        MakeLoadWindows(t);
        InstallCatalogue(t, "xml/benders.xml");
        form().BenderName = "B1";
        form().FormShow();
    }
    TBendForm& form() { return *t.p().bendForm; }
    TestProgram t;
};

}  // namespace

TEST_F(BendDialogTest, ShowsTheModelLaidOutAsTheWindow) {
    BendDialog dialog(form(), nullptr);
    EXPECT_EQ(dialog.size(), QSize(586, 272));
    EXPECT_EQ(dialog.windowTitle().toStdString(), form().Caption);
    ASSERT_EQ(dialog.benderList()->count(), 3);
    EXPECT_EQ(dialog.benderList()->currentText(), "B1");
    EXPECT_EQ(dialog.okButton()->text(), "O&k");
    EXPECT_EQ(dialog.pages()->tabPosition(), QTabWidget::South);
    EXPECT_EQ(dialog.pages()->tabText(0), "&Info");
    EXPECT_EQ(dialog.pages()->tabText(1), "&Tabell");
    EXPECT_EQ(dialog.locationLabel()->text(), "Plassering: Hall 1");
    EXPECT_EQ(dialog.remarkLabel()->size(), QSize(345, 121));
    ASSERT_EQ(dialog.grid()->columnCount(), 9);
    EXPECT_EQ(dialog.grid()->rowCount(), 25);
    // Row 0 of the grid holds the column captions and row 1 the first values, as the catalogue
    // gives them for B1.
    EXPECT_EQ(dialog.grid()->item(0, 1)->text(), "diameter");
    EXPECT_EQ(dialog.grid()->item(1, 1)->text(), "60,30");
}

TEST_F(BendDialogTest, ChoosingAndOkPutTheBenderInForce) {
    BendDialog dialog(form(), nullptr);
    // Changing the list refreshes the labels and grid at once but leaves BenderLoaded false; only
    // OK loads the bender.
    dialog.benderList()->setCurrentIndex(1);  // B2
    EXPECT_EQ(dialog.locationLabel()->text(), "Plassering: Hall 2");
    EXPECT_EQ(dialog.grid()->item(1, 1)->text(), "60.3");
    EXPECT_FALSE(form().BenderLoaded);
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(form().BenderLoaded);
    EXPECT_EQ(form().BenderListText(), "B2");
    // Slot 8 of the radii now comes from B2, showing that the program's sizes follow the OK.
    EXPECT_DOUBLE_EQ(t.p().sizes.BenderRadius[8], 90);
}

// Every caption fits its column, the columns are no narrower than laid out
// (but for the last, which gives way) and together fit the page beside the
// scroll bar.
TEST_F(BendDialogTest, GridCaptionsFitTheirColumns) {
    BendDialog dialog(form(), nullptr);
    dialog.show();
    dialog.pages()->setCurrentIndex(1);
    // Processing events lets the shown dialog lay out the table before any width is read.
    QApplication::processEvents();
    QTableWidget& grid = *dialog.grid();
    const QFontMetrics metrics(grid.font());
    // A cell's text stands between margins on both sides, left of the grid line.
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    const int widths[] = {40, 50, 58, 56, 47, 46, 42, 45, 164};
    int total = 0;
    for (int c = 0; c < 9; ++c) {
        const QString caption = grid.item(0, c)->text();
        // A column 40 wide with a margin of 3 leaves 40 - 1 - 6 = 33 pixels; elidedText returns
        // the caption unchanged only if it fits that room.
        const int room = grid.columnWidth(c) - 1 - 2 * margin;
        EXPECT_EQ(metrics.elidedText(caption, Qt::ElideRight, room), caption)
            << caption.toStdString() << " is cut off";
        // The last column (164 as laid out) may give way, so only the first eight are held to
        // their minimum.
        if (c < 8) {
            EXPECT_GE(grid.columnWidth(c), widths[c]) << c;
        }
        total += grid.columnWidth(c);
    }
    EXPECT_LE(total, grid.viewport()->width());
    EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
}

// Names and remarks are the catalogue's texts, never markup; the list is in
// Norwegian order.
TEST_F(BendDialogTest, NamesAndRemarksArePlainTextInNorwegianOrder) {
    // Replaces the installed catalogue with one whose long name and remark hold markup; the long
    // name is escaped in the XML, so its text is literally <i>Å</i>.
    TestProgram::WriteFile(
        form().BendersFile(),
        CrLf({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<benders title=\"T\">", "<bender>",
              "<shortname longname=\"&lt;i&gt;Å&lt;/i&gt;\">Å1</shortname>",
              "<remark>a <b>x</b></remark>", "</bender>", "<bender>", "<shortname>Ø1</shortname>",
              "</bender>", "<bender>", "<shortname>Z1</shortname>", "</bender>", "<bender>",
              "<shortname>Æ1</shortname>", "</bender>", "<bender>", "<shortname>a1</shortname>",
              "</bender>", "</benders>"}));
    form().BenderName = "Å1";
    // FormShow runs again so the form reads the new catalogue before the dialog is built from it.
    form().FormShow();
    BendDialog dialog(form(), nullptr);
    std::vector<std::string> listed;
    for (int i = 0; i < dialog.benderList()->count(); ++i)
        listed.push_back(dialog.benderList()->itemText(i).toStdString());
    // Case is ignored (a1 before Z1), and Æ, Ø, Å follow Z in that order.
    EXPECT_EQ(listed, (std::vector<std::string>{"a1", "Z1", "Æ1", "Ø1", "Å1"}));
    EXPECT_EQ(dialog.benderList()->currentText().toStdString(), "Å1");
    for (QLabel* label :
         {dialog.longnameLabel(), dialog.locationLabel(), dialog.dimsLabel(), dialog.remarkLabel()})
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    // The tags are shown as written, not rendered.
    EXPECT_EQ(dialog.remarkLabel()->text().toStdString(), "a <b>x</b>");
}

TEST(BendingMachinePictureTest, IsAPictureOfTheWantedSize) {
    EnsureQtApp();
    QImage image = DrawBendingMachinePicture(180, 144).toImage();
    EXPECT_EQ(image.size(), QSize(180, 144));
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 6);
}

TEST_F(BendDialogTest, TheChooserClosesByItselfWithoutAChoiceAfterItsTimeLimit) {
    // With a limit of 1, the chooser closes by itself and reports no choice.
    const bool chosen = RunBendDialog(form(), nullptr, 1);
    EXPECT_FALSE(chosen);
    // The countdown stands in the title while the chooser is open.
    BendDialog dialog(form(), nullptr);
    // Setting the countdown is enough for the title to show it; no event loop runs here.
    dialog.CloseAfter(120);
    EXPECT_EQ(dialog.windowTitle().toStdString(), form().Caption + "   (closes in 120 s)");
}
