/*
 * Builds the bender chooser as a fixed-size dialog laid out by hand with absolute geometry: a bold
 * top panel with the list and the "O&k" button, and bottom tabs holding the info labels with a
 * drawn picture and a read-only grid. The dialog only mirrors a TBendForm. Refresh copies the
 * form's list, index and texts into the widgets. A list change writes the index back, asks the
 * form to load that bender and shows its texts again, and "O&k" hands over to the form before
 * accepting. CloseAfter adds a one-second timer that counts down in the title and rejects when it
 * runs out.
 */
#include "gui/bend_dialog.h"

#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "preview/bender.h"

namespace {

constexpr int kClientWidth = 586;
constexpr int kClientHeight = 272;
// The tab widget starts at this height and takes the rest of the client area, 272 - 41 = 231
// pixels.
constexpr int kPanelHeight = 41;
constexpr int kPictureWidth = 180;
constexpr int kPictureHeight = 144;
constexpr int kRowHeight = 18;

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

// A label for the catalogue's texts, which are shown as they are written:
// "<b>" in a remark is no markup.
QLabel* PlainLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The width the grid's columns have beside its scroll bar on the "&Tabell"
// page, which fills the dialog's width less the page's frame.
int GridRoom(const QTableWidget& grid) {
    // For example, with a 2-pixel grid frame and a 16-pixel scroll bar this gives 586 - 8 - 4 - 16
    // = 558 pixels for the columns.
    constexpr int kPageFrame = 8;
    return kClientWidth - kPageFrame - 2 * grid.frameWidth() -
           grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
}

// The width a cell needs to show this text whole, as the grid's style lays
// it out, and the grid line beside it.
int CellWidthFor(const QTableWidget& grid, const QString& text) {
    QStyleOptionViewItem option;
    option.initFrom(&grid);
    option.font = grid.font();
    option.fontMetrics = QFontMetrics(option.font);
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = text;
    // One pixel is added only while grid lines are drawn.
    const int gridLine = grid.showGrid() ? 1 : 0;
    return grid.style()
               ->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &grid)
               .width() +
           gridLine;
}

// Widens the grid's columns where their captions would be cut off, and takes
// the width from the last column ("tekst") so that the grid still fits the
// page it stands on.
void FitCaptions(QTableWidget& grid, int available) {
    const auto& captions = TBendForm::GridCaptions();
    const auto& widths = TBendForm::GridColumnWidths();
    int total = 0;
    for (int c = 0; c < TBendForm::kGridColumns; ++c) {
        // Each column keeps at least its designed width and grows only when its caption needs
        // more.
        grid.setColumnWidth(c, std::max(widths[c], CellWidthFor(grid, captions[c])));
        total += grid.columnWidth(c);
    }
    const int last = TBendForm::kGridColumns - 1;
    // Only the last column gives way, and never below its own caption's width, so the total can
    // stay wider than the room. For example, a total of 600 in 558 pixels shrinks a 200-pixel last
    // column to 158.
    if (total > available)
        grid.setColumnWidth(last, std::max(grid.columnWidth(last) - (total - available),
                                           CellWidthFor(grid, captions[last])));
}

}  // namespace

QPixmap DrawBendingMachinePicture(int width, int height) {
    QPixmap pixmap(width, height);
    pixmap.fill(QColor(236, 240, 244));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The picture is drawn in a 180 x 144 design space that is stretched to the requested size, so
    // the dialog's own picture size draws at scale 1.
    p.scale(width / 180.0, height / 144.0);

    // Floor and machine bed.
    p.fillRect(QRectF(0, 126, 180, 18), QColor(170, 170, 165));
    p.setPen(QPen(QColor(40, 50, 60), 1.2));
    p.setBrush(QColor(46, 110, 170));
    p.drawRoundedRect(QRectF(10, 86, 150, 40), 4, 4);
    p.setBrush(QColor(30, 80, 130));
    p.drawRect(QRectF(18, 118, 20, 10));
    p.drawRect(QRectF(132, 118, 20, 10));
    // Control panel on the bed.
    p.setBrush(QColor(220, 220, 210));
    p.drawRect(QRectF(22, 94, 26, 18));
    p.setBrush(QColor(200, 40, 40));
    p.drawEllipse(QPointF(30, 103), 3, 3);
    p.setBrush(QColor(40, 170, 70));
    p.drawEllipse(QPointF(40, 103), 3, 3);

    // Bending die: a large disc with its hub, standing on the bed.
    const QPointF die(112, 62);
    p.setBrush(QColor(150, 155, 160));
    p.drawRect(QRectF(106, 62, 12, 26));
    p.setBrush(QColor(190, 195, 200));
    p.drawEllipse(die, 28, 28);
    p.setBrush(QColor(120, 125, 130));
    p.drawEllipse(die, 7, 7);

    // The pipe: a straight length from the left, bent 90 degrees round the die.
    QPainterPath bent;
    bent.moveTo(0, 34);
    bent.lineTo(die.x(), 34);
    // The 56-pixel square centred on the die gives the die's 28-pixel radius, and the arc runs
    // clockwise from the die's top at (112, 34) to its right side at (140, 62). It continues the
    // straight part without a gap.
    bent.arcTo(QRectF(die.x() - 28, 34, 56, 56), 90, -90);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(60, 60, 60), 10, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    // The path is drawn twice, dark at 10 pixels and then light at 7, leaving a 1.5-pixel outline
    // on each side of the pipe.
    p.drawPath(bent);
    p.setPen(QPen(QColor(205, 205, 200), 7, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.drawPath(bent);

    // Clamp holding the pipe against the die, and the pressure die behind it.
    p.setPen(QPen(QColor(40, 50, 60), 1.2));
    p.setBrush(QColor(230, 160, 30));
    p.drawRect(QRectF(98, 22, 16, 8));
    p.drawRect(QRectF(56, 38, 34, 8));
    return pixmap;
}

BendDialog::BendDialog(TBendForm& form, QWidget* parent) : QDialog(parent), form_(form) {
    // Every child below is placed at absolute coordinates inside this fixed client area.
    setFixedSize(kClientWidth, kClientHeight);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // Top panel.
    auto* panel = new QWidget(this);
    panel->setObjectName("Panel1");
    panel->setGeometry(0, 0, kClientWidth, kPanelHeight);
    QFont bold = panel->font();
    bold.setBold(true);
    panel->setFont(bold);
    auto* label = new QLabel(QStringLiteral("&Velg rørbøye-maskin:"), panel);
    label->setObjectName("Label1");
    label->setGeometry(8, 12, 170, 17);
    benderList_ = new QComboBox(panel);
    benderList_->setObjectName("BenderList");
    benderList_->setEditable(false);
    benderList_->setGeometry(180, 8, 290, 25);
    // With the buddy set, the label's mnemonic moves the focus to the list.
    label->setBuddy(benderList_);
    okButton_ = new QPushButton(QStringLiteral("O&k"), panel);
    okButton_->setObjectName("LoadBendersKnapp");
    okButton_->setGeometry(490, 8, 85, 25);

    // Pages, tabs at the bottom.
    pages_ = new QTabWidget(this);
    pages_->setObjectName("PageControl1");
    pages_->setTabPosition(QTabWidget::South);
    pages_->setGeometry(0, kPanelHeight, kClientWidth, kClientHeight - kPanelHeight);

    // The page is made without a parent because addTab gives it the tab widget as its parent.
    auto* info = new QWidget;
    info->setObjectName("TabSheet1");
    longname_ = PlainLabel(info, "longname");
    QFont boldInfo = longname_->font();
    boldInfo.setBold(true);
    longname_->setFont(boldInfo);
    longname_->setGeometry(8, 6, 360, 17);
    location_ = PlainLabel(info, "location");
    location_->setGeometry(8, 26, 360, 17);
    dims_ = PlainLabel(info, "dims");
    dims_->setGeometry(8, 46, 360, 17);
    remark_ = PlainLabel(info, "remark");
    remark_->setWordWrap(true);
    remark_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    remark_->setFont(QFont(QStringLiteral("Times New Roman"), 10));
    remark_->setGeometry(8, 66, 345, 121);
    auto* picture = new QLabel(info);
    picture->setObjectName("Image1");
    picture->setGeometry(392, 8, kPictureWidth, kPictureHeight);
    picture->setPixmap(DrawBendingMachinePicture(kPictureWidth, kPictureHeight));
    pages_->addTab(info, QStringLiteral("&Info"));

    // The row count is read from the form once, here, and the grid keeps it.
    grid_ = new QTableWidget(form_.GridRowCount(), TBendForm::kGridColumns);
    grid_->setObjectName("Grid");
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < form_.GridRowCount(); ++r) grid_->setRowHeight(r, kRowHeight);
    pages_->addTab(grid_, QStringLiteral("&Tabell"));
    // The columns are fitted once, while the grid is still empty, from the captions alone.
    FitCaptions(*grid_, GridRoom(*grid_));

    // The signal is connected before Refresh, whose clear and setCurrentIndex emit it, and
    // filling_ keeps those emissions from reaching the form.
    connect(benderList_, &QComboBox::currentIndexChanged, this, &BendDialog::ListChanged);
    connect(okButton_, &QPushButton::clicked, this, &BendDialog::OkClicked);
    Refresh();
    benderList_->setFocus();
}

void BendDialog::ShowTitle() {
    QString title = Text(form_.Caption);
    // The countdown appears only while one runs. For example, with 5 seconds left the title
    // becomes the caption plus "   (closes in 5 s)".
    if (secondsLeft_ > 0)
        title += QStringLiteral("   (closes in %1 s)").arg(secondsLeft_);
    setWindowTitle(title);
}

void BendDialog::CloseAfter(int seconds) {
    // A count of zero or below becomes 1, so the dialog still closes after one tick instead of
    // waiting forever.
    secondsLeft_ = std::max(seconds, 1);
    ShowTitle();
    auto* tick = new QTimer(this);
    // The timer belongs to the dialog and goes with it. Each tick counts down first, so a start of
    // 3 shows 2, then 1, and rejects on the third tick.
    connect(tick, &QTimer::timeout, this, [this, tick] {
        if (--secondsLeft_ > 0) {
            ShowTitle();
            return;
        }
        tick->stop();
        // Rejecting closes the dialog as if no choice was made, so exec reports it as not
        // accepted.
        reject();
    });
    tick->start(1000);
}

void BendDialog::Refresh() {
    // The flag stays set while the list is rebuilt, so the form is not reloaded for the
    // intermediate indexes this produces.
    filling_ = true;
    ShowTitle();
    benderList_->clear();
    for (const auto& name : form_.BenderList) benderList_->addItem(Text(name));
    benderList_->setCurrentIndex(form_.ItemIndex);
    filling_ = false;
    // The texts are shown directly here, because ListChanged ignored the changes made while
    // filling.
    ShowLabelsAndGrid();
}

void BendDialog::ShowLabelsAndGrid() {
    longname_->setText(Text(form_.longname));
    location_->setText(Text(form_.location));
    dims_->setText(Text(form_.dims));
    remark_->setText(Text(form_.remark));
    for (int r = 0; r < form_.GridRowCount(); ++r)
        for (int c = 0; c < TBendForm::kGridColumns; ++c)
            grid_->setItem(r, c, new QTableWidgetItem(Text(form_.GridCell(c, r))));
}

void BendDialog::ListChanged(int index) {
    if (filling_)
        return;
    // The index is written back before loadbenderdata, which runs next, and the labels and grid
    // are read from the form only after it.
    form_.ItemIndex = index;
    form_.loadbenderdata(true);
    ShowLabelsAndGrid();
}

void BendDialog::OkClicked() {
    // The form handles the button before accept, so exec returns Accepted only after that.
    form_.LoadBendersKnappClick(true);
    accept();
}

bool RunBendDialog(TBendForm& form, QWidget* parent, int timeoutSeconds) {
    BendDialog dialog(form, parent);
    // The countdown starts before exec and covers the whole time the dialog is modal.
    dialog.CloseAfter(timeoutSeconds);
    return dialog.exec() == QDialog::Accepted;
}
