/*
 * Builds the fixed-width strip on the window's left: a banner, the program's name and version
 * drawn upwards, and a bar with two lamp pairs and the refresh button. The lamps follow
 * core::Indicators, whose change signals rerun showIndicators. Children are placed by absolute
 * geometry rather than a layout, so resizeEvent is what keeps the bar on the bottom edge.
 */
#include "ui/LeftStrip.h"

#include "Version.h"
#include "ui/Pictures.h"

#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace quillmar::ui {

namespace {

constexpr int StripWidth = 95;
// Same height as the bottom bar in MainWindow.cpp, so the two bars share one band along the
// window's bottom.
constexpr int BottomBarHeight = 53;

// A label whose text runs upwards, from the bottom to the top of its area.
class VerticalLabel : public QWidget
{
public:
    VerticalLabel(const QString& text, QWidget* parent)
        : QWidget(parent)
        , m_text(text)
    {
        QFont f(QStringLiteral("Arial"), 8);
        f.setBold(true);
        setFont(f);
        // The text is painted rather than held by a QLabel, so it is handed to assistive tools
        // here.
        setAccessibleName(text);
    }

    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(palette().color(QPalette::WindowText));
        // Moving the origin to the bottom-left corner and turning -90 degrees makes x run upwards,
        // and width and height swap in the turned frame: for the 20 x 235 name label the text box
        // is 235 long and 20 high.
        p.translate(0, height());
        p.rotate(-90);
        p.drawText(QRect(0, 0, height(), width()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    }

private:
    QString m_text;
};

QLabel* picture(const QPixmap& pm, const QString& name, QWidget* parent, int x, int y)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setPixmap(pm);
    // The child is placed absolutely, at the pixmap's own size.
    l->setGeometry(x, y, pm.width(), pm.height());
    return l;
}

} // namespace

LeftStrip::LeftStrip(core::Indicators& indicators, QWidget* parent)
    : QWidget(parent)
    , m_indicators(indicators)
{
    setObjectName(QStringLiteral("Panel1"));
    setFixedWidth(StripWidth);

    auto* banner = picture(Pictures::banner(), QStringLiteral("Image1"), this, 3, 3);
    banner->setAlignment(Qt::AlignCenter);
    auto* name = new VerticalLabel(QStringLiteral("Q u i l l m a r  P r i n t m a n a g e r  versie ")
            + QLatin1String(QuillmarVersion::Short),
        this);
    name->setObjectName(QStringLiteral("JvLabel2"));
    name->setGeometry(66, 4, 20, 235);

    // The bar starts at the top; resizeEvent moves it to the bottom edge.
    m_bar = new QWidget(this);
    QWidget* bar = m_bar;
    bar->setObjectName(QStringLiteral("Panel9"));
    bar->setGeometry(0, 0, StripWidth, BottomBarHeight);
    // Each lamp pair shares one spot; showIndicators shows each lamp only for its own state.
    m_started = picture(Pictures::lamp(Pictures::Lamp::Started), QStringLiteral("ImgStarted"), bar, 7, 18);
    m_stopped = picture(Pictures::lamp(Pictures::Lamp::Stopped), QStringLiteral("imgStopped"), bar, 7, 18);
    m_active = picture(Pictures::lamp(Pictures::Lamp::Active), QStringLiteral("imgActive"), bar, 26, 18);
    m_inactive
        = picture(Pictures::lamp(Pictures::Lamp::Inactive), QStringLiteral("imgInactive"), bar, 26, 18);
    m_started->setToolTip(QStringLiteral("Printmanager gestart"));
    m_stopped->setToolTip(QStringLiteral("Printmanager gestopt"));

    m_refreshButton = new QToolButton(bar);
    m_refreshButton->setObjectName(QStringLiteral("SpeedButton1"));
    m_refreshButton->setGeometry(50, 15, 23, 22);
    m_refreshButton->setIcon(Pictures::refreshGlyph());
    m_refreshButton->setAutoRaise(true);
    m_refreshButton->setFocusPolicy(Qt::NoFocus);
    // The first line is the one users of the program have always seen; the second says plainly
    // what the button does.
    m_refreshButton->setToolTip(
        QStringLiteral("Refresh: \u00c9\u00e9nmalig ophalen status. Indien nodig wordt afgedrukt\n"
                       "Bekijkt de mappen nu \u00e9\u00e9n keer, ook als de manager gestopt is: "
                       "klaarstaande bestanden worden afgedrukt, mislukte meteen opnieuw geprobeerd."));
    connect(m_refreshButton, &QToolButton::clicked, this, [this] {
        // No handler may be set yet; the click then does nothing.
        if (m_refresh)
            m_refresh();
    });

    connect(&indicators, &core::Indicators::startedChanged, this, [this] { showIndicators(); });
    connect(&indicators, &core::Indicators::activityChanged, this, [this] { showIndicators(); });
    // Sets the lamps now, since the signals only report later changes.
    showIndicators();
}

void LeftStrip::showIndicators()
{
    const bool started = m_indicators.started();
    m_started->setVisible(started);
    m_stopped->setVisible(!started);
    const core::Indicators::Activity activity = m_indicators.activity();
    m_active->setVisible(activity == core::Indicators::Activity::Active);
    m_inactive->setVisible(activity == core::Indicators::Activity::Inactive);
}

void LeftStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // At a strip height of 462 this puts the bar at y 409.
    m_bar->move(0, height() - m_bar->height());
}

} // namespace quillmar::ui
