/*
 * Shows the spooler's TForm2 model in a fixed-layout Qt window. It passes the operator's input and
 * the timers' ticks to the model's handlers and copies the model's state back into the controls in
 * Refresh. The model holds the settings; while Refresh sets the controls, the refreshing_ flag
 * keeps the signals that this raises from reaching the model as input. A single-shot timer runs
 * one spool cycle per tick, and the model must start it again through ApplyTimer, ScheduleCycle or
 * ScheduleCycleBy. A repeating heartbeat timer calls the model's Heartbeat between cycles. The
 * model reaches the window through its view pointer, set in the constructor and cleared in the
 * destructor; the window also answers the placement calls with its frame geometry.
 */
#include "gui/spooler_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <algorithm>

#include "app/program.h"

namespace {

// Heights in pixels of the bottom bar and of the interval panel. The settings panel gets what the
// expanded window has left after these and the frame.
constexpr int kBarHeight = 57;
constexpr int kIntervalHeight = 79;
// What the window's frame and title take of its outer height when the window
// system has not told yet.
constexpr int kAssumedDecoration = 27;
// Lamps start 48 pixels apart and are 41 wide, leaving gaps of 7. The last lamp ends at 289,
// before the button at 296.
constexpr std::array<int, kLampCount> kLampX{8, 56, 104, 152, 200, 248};
constexpr std::array<const char*, kLampCount> kLampNames{"READY", "CHECK", "CONV",
                                                         "LOAD",  "PRINT", "CLEAN"};

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Creates the model on first use and keeps it in Program, so the program and every window share
// one model.
TForm2& FormOf(Program& program) {
    if (!program.form2)
        program.form2 = std::make_unique<TForm2>(program.ServicesForSpooler());
    return *program.form2;
}

QLabel* BoldLabel(const QString& text, QWidget* parent, int x, int y, int width) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setGeometry(x, y, width, 18);
    return label;
}

QPushButton* DotsButton(QWidget* parent, int x, int y) {
    auto* button = new QPushButton("...", parent);
    button->setGeometry(x, y, 32, 22);
    return button;
}

}  // namespace

SpoolLampWidget::SpoolLampWidget(const QString& text, QWidget* parent)
    : QWidget(parent), text_(text) {}

void SpoolLampWidget::SetColor(Rgb color) {
    color_ = color;
    update();
}

void SpoolLampWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(color_.r, color_.g, color_.b));
    painter.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), 5, 5);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(9);
    painter.setFont(font);
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

// Controls are built before their signals are connected. The view pointer is set before the first
// Refresh, which fills the controls from the model.
SpoolerWindow::SpoolerWindow(Program& program)
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint),
      program_(program),
      form_(FormOf(program)) {
    BuildControls();
    ConnectControls();
    // Each cycle names when the next one starts.
    timer_.setSingleShot(true);
    connect(&heartbeat_, &QTimer::timeout, this, [this] { form_.Heartbeat(); });
    // The heartbeat repeats at JobClaims::kBeatEveryMs, whether or not a cycle is scheduled.
    heartbeat_.start(static_cast<int>(JobClaims::kBeatEveryMs));
    form_.view = this;
    Refresh();
}

// Both timers stop so no tick reaches the model after the window is gone. The model's view pointer
// is cleared only while it still points to this window; a view set since then is left alone.
SpoolerWindow::~SpoolerWindow() {
    timer_.stop();
    heartbeat_.stop();
    if (form_.view == this)
        form_.view = nullptr;
}

void SpoolerWindow::BuildControls() {
    intervalPanel_ = new QWidget(this);
    intervalPanel_->setGeometry(0, 0, TForm2::kClientWidth, kIntervalHeight);
    BoldLabel("Spool inspection  interval", intervalPanel_, 8, 6, 348);
    tid_ = new QSlider(Qt::Horizontal, intervalPanel_);
    tid_->setRange(0, 60);
    tid_->setTickInterval(2);
    tid_->setTickPosition(QSlider::TicksBelow);
    tid_->setGeometry(8, 26, 348, 26);
    tidTekst_ = new QLabel(intervalPanel_);
    tidTekst_->setAlignment(Qt::AlignHCenter);
    tidTekst_->setGeometry(8, 56, 348, 18);

    settingsPanel_ = new QWidget(this);
    // The model's heights include the window frame, so the frame is taken off together with the
    // two fixed panels.
    const int settingsHeight =
        TForm2::kExpandedHeight - kAssumedDecoration - kIntervalHeight - kBarHeight;
    settingsPanel_->setGeometry(0, kIntervalHeight, TForm2::kClientWidth, settingsHeight);
    BoldLabel("Current print queue:", settingsPanel_, 8, 6, 310);
    spoolFolder_ = new QLineEdit(settingsPanel_);
    spoolFolder_->setGeometry(8, 24, 310, 22);
    auto* button1 = DotsButton(settingsPanel_, 324, 24);
    printerLabel_ = BoldLabel("Default printer:", settingsPanel_, 8, 52, 348);
    spoolPrinter_ = new QComboBox(settingsPanel_);
    spoolPrinter_->setGeometry(8, 70, 310, 22);
    auto* bitBtn1 = DotsButton(settingsPanel_, 324, 70);
    saveArc_ = new QCheckBox("Move to archive after print", settingsPanel_);
    saveArc_->setGeometry(8, 100, 310, 20);
    arcFolder_ = new QLineEdit(settingsPanel_);
    arcFolder_->setGeometry(8, 122, 310, 22);
    auto* button2 = DotsButton(settingsPanel_, 324, 122);
    BoldLabel("Log folder:", settingsPanel_, 8, 150, 310);
    logFolder_ = new QLineEdit(settingsPanel_);
    logFolder_->setGeometry(8, 168, 310, 22);
    auto* button3 = DotsButton(settingsPanel_, 324, 168);
    auto* speedButton1 = new QPushButton("View logfile", settingsPanel_);
    speedButton1->setFlat(true);
    speedButton1->setGeometry(8, 198, 110, 24);
    errStop_ = new QCheckBox("Stop on error", settingsPanel_);
    errStop_->setGeometry(8, 228, 310, 20);

    // The bar's position depends on the client height, so Refresh places it rather than this
    // method.
    bottomBar_ = new QWidget(this);
    for (int i = 0; i < kLampCount; ++i) {
        lamps_[i] = new SpoolLampWidget(kLampNames[i], bottomBar_);
        lamps_[i]->setGeometry(kLampX[i], 8, 41, 17);
    }
    knapp_ = new QPushButton(bottomBar_);
    knapp_->setGeometry(296, 4, 62, 24);
    statusLabel_ = new QLabel(bottomBar_);
    statusLabel_->setGeometry(8, 32, 337, 18);

    connect(button1, &QPushButton::clicked, this, [this] { form_.Button1Click(); });
    connect(button2, &QPushButton::clicked, this, [this] { form_.Button2Click(); });
    connect(button3, &QPushButton::clicked, this, [this] { form_.Button3Click(); });
    connect(bitBtn1, &QPushButton::clicked, this, [this] { form_.BitBtn1Click(); });
    connect(speedButton1, &QPushButton::clicked, this, [this] { form_.SpeedButton1Click(); });
}

void SpoolerWindow::ConnectControls() {
    // One tick runs one cycle and then shows its result. The timer is single-shot, so another
    // cycle runs only when the model schedules one.
    connect(&timer_, &QTimer::timeout, this, [this] {
        form_.TimerTimer();
        Refresh();
    });
    connect(knapp_, &QPushButton::clicked, this, [this] { form_.KnappClick(); });
    // Refresh's setValue emits valueChanged. Without the guard the model would take its own value
    // as new input and run TidChange again.
    connect(tid_, &QSlider::valueChanged, this, [this](int value) {
        if (refreshing_)
            return;
        form_.Tid = value;
        form_.TidChange();
    });
    // A folder field takes effect when the operator is done with it (Enter,
    // or leaving the field), never at each keystroke: a half-typed path is
    // no folder to inspect.
    connect(spoolFolder_, &QLineEdit::editingFinished, this,
            [this] { form_.SpoolFolder = spoolFolder_->text().toStdString(); });
    connect(arcFolder_, &QLineEdit::editingFinished, this,
            [this] { form_.ArcFolder = arcFolder_->text().toStdString(); });
    connect(logFolder_, &QLineEdit::editingFinished, this,
            [this] { form_.LogFolder = logFolder_->text().toStdString(); });
    // clear, addItems and setCurrentIndex in Refresh all emit currentTextChanged, so the guard
    // keeps those emissions from reaching the model as a choice of printer.
    connect(spoolPrinter_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (refreshing_)
            return;
        form_.SpoolPrinter = text.toStdString();
        form_.SpoolPrinterChange();
    });
    connect(saveArc_, &QCheckBox::toggled, this, [this](bool on) {
        if (refreshing_)
            return;
        form_.SaveArc = on;
        form_.SaveArcClick();
    });
    connect(errStop_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_)
            form_.ErrStop = on;
    });
}

// Before the window system reports the frame, frame and client heights are equal, so the
// difference is 0 and the assumed 27 is used instead.
int SpoolerWindow::Decoration() const {
    const int measured = frameGeometry().height() - QWidget::height();
    return measured > 0 ? measured : kAssumedDecoration;
}

// The guard also stops a nested Refresh, one started by a handler that runs while this one is
// setting the controls.
void SpoolerWindow::Refresh() {
    if (refreshing_)
        return;
    refreshing_ = true;
    setWindowTitle(Q(form_.Caption));
    // Example: a model height of 400 gives a client height of 373, and the bottom bar's top lands
    // at 373 - 57 = 316.
    const int clientHeight = form_.WindowHeight - kAssumedDecoration;
    setFixedSize(TForm2::kClientWidth, clientHeight);
    intervalPanel_->setVisible(form_.DetailsVisible);
    settingsPanel_->setVisible(form_.DetailsVisible);
    bottomBar_->setGeometry(0, clientHeight - kBarHeight, TForm2::kClientWidth, kBarHeight);
    knapp_->setText(Q(form_.Knapp));
    tid_->setValue(form_.Tid);
    tidTekst_->setText(Q(form_.TidTekst));
    // A field that has the focus is not overwritten, so text the operator is typing survives a
    // cycle's refresh.
    if (!spoolFolder_->hasFocus())
        spoolFolder_->setText(Q(form_.SpoolFolder));
    if (!arcFolder_->hasFocus())
        arcFolder_->setText(Q(form_.ArcFolder));
    if (!logFolder_->hasFocus())
        logFolder_->setText(Q(form_.LogFolder));
    QStringList items;
    for (const auto& name : form_.SpoolPrinterItems) items << Q(name);
    QStringList present;
    for (int i = 0; i < spoolPrinter_->count(); ++i) present << spoolPrinter_->itemText(i);
    // The list is rebuilt only when the printer names differ, so an unchanged combo is not cleared
    // and refilled on every cycle.
    if (present != items) {
        spoolPrinter_->clear();
        spoolPrinter_->addItems(items);
    }
    // The printer in force, whichever control chose it; the label says when
    // the setting names one that is not installed.
    spoolPrinter_->setCurrentIndex(spoolPrinter_->findText(Q(form_.PrinterInForce)));
    printerLabel_->setText(form_.PrinterWarning.empty()
                               ? QStringLiteral("Default printer:")
                               : QStringLiteral("Default printer: \"%1\" not installed, using")
                                     .arg(Q(form_.SpoolPrinter)));
    printerLabel_->setStyleSheet(form_.PrinterWarning.empty() ? QString()
                                                              : QStringLiteral("color: #b00000;"));
    saveArc_->setChecked(form_.SaveArc);
    arcFolder_->setEnabled(form_.ArcFolderEnabled);
    errStop_->setChecked(form_.ErrStop);
    RefreshLampsAndStatus();
    // The flag is cleared only after every control is set, so none of the signals emitted above
    // reached the model.
    refreshing_ = false;
}

void SpoolerWindow::RefreshLampsAndStatus() {
    // Lamp i takes the model's colour i; SetColor schedules a repaint of that lamp only.
    for (int i = 0; i < kLampCount; ++i) lamps_[i]->SetColor(form_.Lamps[i]);
    statusLabel_->setText(Q(form_.StatusLabel));
}

void SpoolerWindow::RepaintNow() {
    RefreshLampsAndStatus();
    // The cycle runs on this thread without returning to the event loop, so
    // the stage is painted here and now.
    if (isVisible())
        bottomBar_->repaint();
}

// An interval of zero or below stops the timer. Because the timer is single-shot, a positive
// interval gives one tick, not a repeating one.
void SpoolerWindow::ApplyTimer(int intervalMs) {
    if (intervalMs > 0)
        timer_.start(intervalMs);
    else
        timer_.stop();
}

// Starting the timer replaces any pending tick. A negative delay becomes 0, which runs the cycle
// on the next pass of the event loop.
void SpoolerWindow::ScheduleCycle(int delayMs) {
    timer_.start(std::max(delayMs, 0));
}

// This only ever brings the next cycle earlier. Example: with 5000 ms left, a request for 1000
// restarts the timer at 1000; with 500 ms left, the same request leaves it alone.
void SpoolerWindow::ScheduleCycleBy(int delayMs) {
    delayMs = std::max(delayMs, 0);
    if (!timer_.isActive() || timer_.remainingTime() > delayMs)
        timer_.start(delayMs);
}

// Only the first valid descriptor is watched and later calls are ignored. The notifier is a child
// of the window and goes with it.
void SpoolerWindow::WatchDescriptor(int descriptor) {
    if (folderNotifier_ || descriptor < 0)
        return;
    folderNotifier_ = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(folderNotifier_, &QSocketNotifier::activated, this, [this] { form_.FolderChanged(); });
}

void SpoolerWindow::CloseWindow() {
    // The queued call closes the window only after the current handler returns to the event loop,
    // so a cycle that asks for the close can finish first.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

QString SpoolerWindow::StatusText() const {
    return statusLabel_->text();
}

// The model's FormShow runs on the first show only; later show events just pass to QWidget.
void SpoolerWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    form_.FormShow();
}

void SpoolerWindow::closeEvent(QCloseEvent* event) {
    if (!form_.CloseQuery()) {
        // The cycle in progress closes the window when it ends; no new one
        // starts. A print job being followed is looked at once more and left
        // to the print system.
        if (!form_.Following())
            timer_.stop();
        event->ignore();
        return;
    }
    // The timer stops before FormClose, so no cycle starts while the model closes or after it has.
    timer_.stop();
    form_.FormClose();
    event->accept();
}

int SpoolerWindow::Left() const {
    return frameGeometry().x();
}
int SpoolerWindow::Top() const {
    return frameGeometry().y();
}
int SpoolerWindow::Width() const {
    return frameGeometry().width();
}
int SpoolerWindow::Height() const {
    // Unlike Width, which reads the frame, the height is the client height plus the measured or
    // assumed frame, in the same measure as the model's WindowHeight.
    return QWidget::height() + Decoration();
}
bool SpoolerWindow::Maximized() const {
    return isMaximized();
}
void SpoolerWindow::SetLeft(int left) {
    move(left, Top());
}
void SpoolerWindow::SetTop(int top) {
    move(Left(), top);
}
// The border is fixed: the model's height rules, the width is the client width.
void SpoolerWindow::SetWidth(int) {}
// The height goes to the model, and the Refresh that follows resizes the window to match it.
void SpoolerWindow::SetHeight(int height) {
    form_.WindowHeight = height;
    Refresh();
}
void SpoolerWindow::Maximize() {
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Uses the window's own screen, else the primary screen, and gives 0 when Qt has no screen at all.
int SpoolerWindow::ScreenWidth() const {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

int SpoolerWindow::ScreenHeight() const {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}
