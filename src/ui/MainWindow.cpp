/*
 * Assembles the main window from the left strip, a tab page per spooler slot, caption buttons in
 * the tab row's corner and a bottom bar, all wired to core::Settings and the shell's actions.
 * Settings flow both ways: the check boxes write through the Set calls, and the generalChanged and
 * loaded signals write back into the boxes with their signals blocked. Button presses reach the
 * program through std::function handlers set later by the on… calls, each checked for emptiness
 * before use. The size is read from the settings on load and written when the window hides without
 * being minimised.
 */
#include "ui/MainWindow.h"

#include "core/Settings.h"
#include "core/SettingsWriteError.h"
#include "ui/LeftStrip.h"
#include "ui/Pictures.h"
#include "ui/ShellActions.h"
#include "ui/SlotPage.h"
#include "ui/StatusList.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileSystemModel>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <string>

namespace quillmar::ui {

namespace {

constexpr int BottomBarHeight = 53;

// The window is laid out for a narrow 8-point sans serif. Where "MS Sans Serif" is not
// installed, Arial (or its metric twin Liberation Sans) keeps the labels in their places.
QFont windowFont()
{
    QFont f(QStringLiteral("MS Sans Serif"), 8);
    // exactMatch is false when the requested family was substituted, and only then does the
    // fallback apply.
    if (!QFontInfo(f).exactMatch())
        f.setFamily(QStringLiteral("Arial"));
    return f;
}

// A push button that shows an action's caption and enabled state and triggers it.
void bindToAction(QPushButton* button, QAction* action)
{
    // Copies the action's caption and enabled state now and on each changed signal; the button is
    // the connection's context, so the link ends when the button goes.
    auto follow = [button, action] {
        button->setText(action->text());
        button->setEnabled(action->isEnabled());
    };
    follow();
    QObject::connect(action, &QAction::changed, button, follow);
    // Clicks go through trigger, which does nothing while the action is disabled.
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
}

QToolButton* captionButton(const char* name, const QIcon& glyph, const QString& tip, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(glyph);
    b->setIconSize(QSize(12, 12));
    // A fixed 18 x 18 around a 12 x 12 icon leaves 3 pixels on each side of the glyph.
    b->setFixedSize(18, 18);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(tip);
    return b;
}

} // namespace

MainWindow::MainWindow(core::Settings& settings, const engine::StatusRows& rows, core::Indicators& indicators,
    const ShellActions& actions, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_leftStrip(new LeftStrip(indicators, this))
    , m_pages(new QTabWidget(this))
    , m_folders(new QFileSystemModel(this))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Printmanager"));
    setWindowIcon(Pictures::windowIcon());
    setFont(windowFont());
    setMinimumSize(ClientWidth, ClientHeight);
    resize(ClientWidth, ClientHeight);
    // Called before the window is ever shown, so useToolFrame only sets the flags here.
    useToolFrame(true);

    // Folder completion: the folders of the whole machine, loaded as the user types.
    m_folders->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    // An empty root path lets the model list from the top of the file system, drives included.
    m_folders->setRootPath(QString());

    m_pages->setObjectName(QStringLiteral("cxPageControl1"));
    m_pages->setUsesScrollButtons(false);
    // Narrow tabs, so that all five and the window's own buttons share one row.
    m_pages->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { padding: 3px 7px; margin-right: 1px; border: 1px solid palette(mid);"
                       " border-bottom: none; border-top-left-radius: 3px; border-top-right-radius: 3px;"
                       " background: palette(button); }"
                       "QTabBar::tab:selected { background: palette(base); }"
                       "QTabBar::tab:!selected { margin-top: 2px; }"));
    m_pages->setCornerWidget(buildCaptionButtons(), Qt::TopRightCorner);
    // Tab n-1, m_slotPages[n - 1] and actions.testPage[n - 1] all belong to slot n, so slot
    // numbers 1..SlotCount map to indices from 0.
    for (int n = 1; n <= core::Settings::SlotCount; ++n) {
        core::SpoolerSlot* slot = settings.slot(n);
        auto* page = new SlotPage(slot, rows, m_folders);
        m_slotPages[n - 1] = page;
        m_pages->addTab(page, QStringLiteral("Spooler %1").arg(n));
        connect(page->testPageButton(), &QPushButton::clicked,
            actions.testPage[static_cast<std::size_t>(n - 1)], &QAction::trigger);
        // A change in any one slot's output mode re-lays out every page.
        connect(slot, &core::SpoolerSlot::outputModeChanged, this, [this] { OutputChanged(); });
    }

    auto* right = new QWidget(this);
    right->setObjectName(QStringLiteral("Panel2"));
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 2, 2, 0);
    rightLayout->setSpacing(0);
    rightLayout->addWidget(m_pages, 1);
    rightLayout->addWidget(buildBottomBar(actions));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_leftStrip);
    layout->addWidget(right, 1);

    connect(&settings, &core::Settings::generalChanged, this, [this] { showGeneralSettings(); });
    // On load the pages get the printer list, then the switches, the layouts and the stored size,
    // in that order.
    connect(&settings, &core::Settings::loaded, this, [this] {
        for (SlotPage* page : m_slotPages)
            page->setPrinterList(m_settings.printerList());
        showGeneralSettings();
        OutputChanged();
        restoreSize();
    });
    // Fills the switches once from the current settings, before any signal arrives.
    showGeneralSettings();

    // Tooltips stay up for 20 seconds.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (!w->toolTip().isEmpty())
            w->setToolTipDuration(20000);
    }
    // Centres on the available screen area: for 522 x 462, rect().center() is (260, 230), and that
    // point lands on the area's centre.
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

QWidget* MainWindow::buildBottomBar(const ShellActions& actions)
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel3"));
    bar->setFixedHeight(BottomBarHeight);

    m_polling = new QCheckBox(QStringLiteral("Continu"), bar);
    m_polling->setObjectName(QStringLiteral("cbPolling"));
    m_polling->setGeometry(11, 6, 140, 18);
    // Each box writes its setting as it toggles; showGeneralSettings blocks these signals while it
    // writes back, so nothing is echoed into the settings.
    connect(m_polling, &QCheckBox::toggled, this, [this](bool on) { m_settings.SetPolling(on); });

    m_autoStart = new QCheckBox(QStringLiteral("Automatisch opstarten"), bar);
    m_autoStart->setObjectName(QStringLiteral("CheckBox1"));
    m_autoStart->setGeometry(11, 26, 145, 18);
    connect(m_autoStart, &QCheckBox::toggled, this, [this](bool on) { m_settings.SetAutoStart(on); });

    auto* start = new QPushButton(bar);
    start->setObjectName(QStringLiteral("Button1"));
    start->setGeometry(157, 14, 75, 25);
    bindToAction(start, actions.acStart);

    auto* stop = new QPushButton(bar);
    stop->setObjectName(QStringLiteral("Button2"));
    stop->setGeometry(236, 14, 75, 25);
    bindToAction(stop, actions.acStop);

    auto* history = new QPushButton(QStringLiteral("Geschiedenis"), bar);
    history->setObjectName(QStringLiteral("HistoryButton"));
    history->setGeometry(315, 14, 90, 25);
    history->setToolTip(QStringLiteral("Wat er is afgedrukt, wat niet en waarom"));
    connect(history, &QPushButton::clicked, this, [this] {
        // Without a handler the click does nothing; the caption buttons below behave the same way.
        if (m_history)
            m_history();
    });

    m_notice = new QLabel(bar);
    m_notice->setObjectName(QStringLiteral("Notice"));
    // Runs from y 39 to 53, the bar's bottom edge, below Start and Stop.
    m_notice->setGeometry(157, 39, 265, 14);
    return bar;
}

QWidget* MainWindow::buildCaptionButtons()
{
    // Counted from the right: close, about, hide to the tray; 2 pixels apart.
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 2, 0);
    row->setSpacing(2);
    QToolButton* hide = captionButton(
        "JvCaptionButton1", Pictures::hideToTrayGlyph(), QStringLiteral("Verbergen in het systeemvak"), box);
    QToolButton* about
        = captionButton("JvCaptionButton2", Pictures::helpGlyph(), QStringLiteral("Info"), box);
    QToolButton* close
        = captionButton("JvCaptionButton3", Pictures::closeGlyph(), QStringLiteral("Afsluiten"), box);
    // Added left to right, so close ends up rightmost, with 2-pixel gaps and a 2-pixel right
    // margin.
    row->addWidget(hide);
    row->addWidget(about);
    row->addWidget(close);
    // The buttons call their handlers directly, whatever the actions' enabled states.
    connect(hide, &QToolButton::clicked, this, [this] {
        if (m_hide)
            m_hide();
    });
    connect(about, &QToolButton::clicked, this, [this] {
        if (m_about)
            m_about();
    });
    connect(close, &QToolButton::clicked, this, [this] {
        if (m_close)
            m_close();
    });
    return box;
}

void MainWindow::useToolFrame(bool tool)
{
    const bool wasVisible = isVisible();
    // CustomizeWindowHint with only WindowTitleHint gives a title bar without the window manager's
    // buttons; Qt::Tool keeps the window off the task bar.
    setWindowFlags((tool ? Qt::Tool : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Qt hides a visible widget when its flags change, so it is shown again.
    if (wasVisible)
        show();
}

SlotPage* MainWindow::page(int slot) const
{
    // Slots outside 1..SlotCount give nullptr, which showSlot passes over.
    return slot >= 1 && slot <= core::Settings::SlotCount ? m_slotPages[slot - 1] : nullptr;
}

void MainWindow::showSlot(int slot)
{
    if (SlotPage* p = page(slot))
        m_pages->setCurrentWidget(p);
}

void MainWindow::OutputChanged()
{
    for (SlotPage* page : m_slotPages)
        page->layoutForOutputMode();
}

void MainWindow::onRefresh(const std::function<void()>& handler)
{
    m_leftStrip->onRefresh(handler);
    // The same handler serves the left strip's button and every slot page.
    for (SlotPage* page : m_slotPages)
        page->onRefreshRequested(handler);
}

void MainWindow::onRowAction(
    std::function<void(int slot, StatusList::RowAction action, const QString& file)> handler)
{
    for (SlotPage* page : m_slotPages) {
        // Each page's closure captures its own slot number, so the handler learns which slot's row
        // was acted on.
        const int n = page->slot()->number();
        page->statusList()->onRowAction(
            [handler, n](StatusList::RowAction action, const QString& file) { handler(n, action, file); });
    }
}

void MainWindow::showNotice(const QString& text)
{
    m_notice->setText(text);
    // The tooltip shows the whole text when it is wider than the 265-pixel label.
    m_notice->setToolTip(text);
}

QString MainWindow::notice() const
{
    return m_notice->text();
}

void MainWindow::showGeneralSettings()
{
    // Blocking the signals keeps setChecked from writing the same values back through the Set
    // calls.
    const QSignalBlocker blockPolling(m_polling);
    const QSignalBlocker blockAutoStart(m_autoStart);
    m_polling->setChecked(m_settings.GetPolling());
    m_autoStart->setChecked(m_settings.GetAutoStart());
}

namespace {

int storedLength(const core::Settings& settings, const char* key)
{
    // A missing or non-numeric value reads as 0.
    return QString::fromStdString(settings.readValue(MainWindow::SizeSection, key, "")).toInt();
}

} // namespace

void MainWindow::restoreSize()
{
    // Without stored values this is 0 x 0, which expandedTo raises to 522 x 462.
    QSize size(storedLength(m_settings, "Breedte"), storedLength(m_settings, "Hoogte"));
    size = size.expandedTo(minimumSize());
    // Example: 2000 x 300 on a 1920 x 1040 area is bounded to 1920 x 300, then raised to 1920 x
    // 462.
    if (QScreen* s = screen())
        size = size.boundedTo(s->availableGeometry().size()).expandedTo(minimumSize());
    // Returning here leaves an already fitting window where it is.
    if (size == this->size())
        return;
    resize(size);
    // A hidden window is recentred for its new size; a shown one stays where the user put it.
    if (!isVisible()) {
        if (QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
}

void MainWindow::storeSize()
{
    // Nothing is written when the stored size already matches.
    if (storedLength(m_settings, "Breedte") == width() && storedLength(m_settings, "Hoogte") == height())
        return;
    try {
        m_settings.writeValue(SizeSection, "Breedte", std::to_string(width()));
        m_settings.writeValue(SizeSection, "Hoogte", std::to_string(height()));
    } catch (const core::SettingsWriteError& e) {
        // A failed write only shows a notice; hiding goes on as usual.
        showNotice(
            QStringLiteral("De venstergrootte is niet bewaard: %1").arg(QString::fromLocal8Bit(e.what())));
    }
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Reported after the base handling, on every show.
    if (m_shownChanged)
        m_shownChanged(true);
}

void MainWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Minimising also hides; the size is kept when the window goes away for real.
    if (!isMinimized())
        storeSize();
    if (m_shownChanged)
        m_shownChanged(false);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The window manager's close (Alt+F4) asks like the close button does.
    if (m_closeAllowed) {
        event->accept();
        return;
    }
    // Ignoring keeps the window open; what follows is up to the close handler.
    event->ignore();
    if (m_close)
        m_close();
}

} // namespace quillmar::ui
