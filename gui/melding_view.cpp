/*
 * Shows a TMeldingForm's message lines in a window that stays on top and appears without taking
 * the focus. ShowLines rebuilds the list from the lines and their details, puts the time of day
 * before each line, keeps the selected row when it still exists and shows the window. The selected
 * row decides whether "&Retry" is enabled. The button or a double click hands that row's index
 * back to the form.
 */
#include "gui/melding_view.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The time of day of a "YYYY-MM-DD HH:MM:SS" text; the whole text otherwise.
QString TimeOf(const std::string& dateTime) {
    // A text of at least 19 characters keeps its 8 characters from position 11, the HH:MM:SS part.
    // A shorter text is shown whole.
    const std::string time = dateTime.size() >= 19 ? dateTime.substr(11, 8) : dateTime;
    return QString::fromStdString(time);
}

}  // namespace

MeldingWindow::MeldingWindow(TMeldingForm& form)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), form_(form) {
    setWindowTitle(QStringLiteral("Meldinger"));
    // Showing the window does not take the keyboard focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    list_ = new QListWidget(this);
    QFont font(QStringLiteral("Arial"), 10);
    font.setBold(true);
    list_->setFont(font);
    list_->setStyleSheet(QStringLiteral("QListWidget { background: yellow; color: navy; }"));
    // Whole names and reasons: long lines wrap instead of being cut.
    list_->setWordWrap(true);
    list_->setTextElideMode(Qt::ElideNone);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Items are laid out again when the list is resized, so the wrapping follows the window's
    // width.
    list_->setResizeMode(QListView::Adjust);
    layout->addWidget(list_);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 4);
    bar->addStretch();
    retry_ = new QPushButton(QStringLiteral("&Retry"), this);
    retry_->setToolTip(QStringLiteral("Try the failed job of this line again now"));
    retry_->setEnabled(false);
    bar->addWidget(retry_);
    layout->addLayout(bar);
    connect(list_, &QListWidget::currentRowChanged, this, [this] { SelectionChanged(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { RetrySelected(); });
    connect(retry_, &QPushButton::clicked, this, [this] { RetrySelected(); });
    // The design's 436 x 126 cut names and reasons short; the window is wider
    // and can be resized.
    resize(640, 200);
    move(569, 597);
}

void MeldingWindow::ShowLines(const std::vector<std::string>& lines,
                              const std::vector<MeldingDetail>& details) {
    // The selection is kept by row number rather than by text, so after the list changes the same
    // position stays selected.
    const int selected = list_->currentRow();
    list_->clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QString time = i < details.size() ? TimeOf(details[i].time) : QString();
        auto* item =
            new QListWidgetItem(time + QStringLiteral("  ") + QString::fromStdString(lines[i]));
        if (i < details.size() && !details[i].job.empty())
            item->setToolTip(QString::fromStdString(details[i].job));
        list_->addItem(item);
    }
    if (selected >= 0 && selected < list_->count())
        list_->setCurrentRow(selected);
    else
        list_->scrollToBottom();
    // Retry is checked again in both cases, because the rows now show other details.
    SelectionChanged();
    if (!isVisible())
        show();
    // The list is painted at once instead of waiting for the event loop.
    repaint();
}

void MeldingWindow::SelectionChanged() {
    const int row = list_->currentRow();
    // Rows are matched to the form's Details by index, and Retry is enabled only for a row whose
    // detail names a job.
    retry_->setEnabled(row >= 0 && row < static_cast<int>(form_.Details.size()) &&
                       !form_.Details[row].job.empty());
}

void MeldingWindow::RetrySelected() {
    const int row = list_->currentRow();
    // Only the row index goes to the form, which decides what that row's retry does.
    if (row >= 0)
        form_.Retry(static_cast<std::size_t>(row));
}
