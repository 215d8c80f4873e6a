/*
 * Shows a print preview one page at a time. The constructor plans the pages from the layout and
 * the number of detail rows. showPage renders the chosen page into an image at the widget's
 * logical resolution and displays it. The previous and next buttons step through the pages and are
 * disabled at either end.
 */
#include "ui/designer/ReportPreviewDialog.h"

#include "reportjobs/ReportPainter.h"
#include "ui/designer/DesignerLocale.h"

#include <QDate>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace quillmar::ui {

// Renders one planned page on white at the given resolution. The oriented size in millimetres
// becomes pixels, e.g. 210 mm at 96 dpi gives lround(210 / 25.4 * 96) = 794.
QImage RenderPageImage(const reportjobs::ReportLayout& layout, const reportjobs::PlannedPage& page,
    const reportjobs::ReportValues& values, int pageNumber, int pageCount, double dpi)
{
    const QSizeF mm = layout.page.orientedSize();
    const QSize size(static_cast<int>(std::lround(mm.width() / 25.4 * dpi)),
        static_cast<int>(std::lround(mm.height() / 25.4 * dpi)));
    QImage image(size, QImage::Format_RGB32);
    // The image's resolution is what fonts are sized against.
    image.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
    // Both axes get the same value; e.g. 96 dpi gives lround(96 / 0.0254) = 3780 dots per metre.
    image.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
    // The image starts uninitialised and has no alpha, so it is filled white as the paper to draw
    // on.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The page number passed in is 1-based, and the date is today's.
    reportjobs::PaintReportPage(painter, layout, page, values,
        reportjobs::PageContext { pageNumber, pageCount, QDate::currentDate() });
    return image;
}

ReportPreviewDialog::ReportPreviewDialog(
    const reportjobs::ReportLayout& layout, const reportjobs::ReportValues& values, QWidget* parent)
    : QDialog(parent)
    , m_layout(layout)
    , m_values(values)
    , m_pages(reportjobs::PlanPages(layout, values.detailCount()))
{
    setObjectName(QStringLiteral("reportPreview"));
    setLocale(DesignerLocale());
    setWindowTitle(QStringLiteral("Afdrukvoorbeeld"));
    auto* layoutBox = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    m_previous = new QPushButton(QStringLiteral("< Vorige"), this);
    m_next = new QPushButton(QStringLiteral("Volgende >"), this);
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("previewPage"));
    auto* close = new QPushButton(QStringLiteral("Sluiten"), this);
    bar->addWidget(m_previous);
    bar->addWidget(m_pageLabel);
    bar->addWidget(m_next);
    bar->addStretch();
    bar->addWidget(close);
    layoutBox->addLayout(bar);
    auto* scroll = new QScrollArea(this);
    scroll->setAlignment(Qt::AlignHCenter);
    scroll->setBackgroundRole(QPalette::Dark);
    m_image = new QLabel;
    m_image->setObjectName(QStringLiteral("previewImage"));
    scroll->setWidget(m_image);
    layoutBox->addWidget(scroll);
    connect(m_previous, &QPushButton::clicked, this, [this] { showPage(m_current - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_current + 1); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // A page wide, as high as it goes, but never larger than the screen's free area (with
    // room for the window's frame).
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // Without a screen, the room is simply the preferred size of 880 by 1000.
    const QSize room = screen ? screen->availableGeometry().size() - QSize(16, 48) : QSize(880, 1000);
    resize(QSize(880, 1000).boundedTo(room));
    showPage(0);
}

void ReportPreviewDialog::showPage(int index)
{
    // Clamping keeps the previous and next steps within the planned pages.
    m_current = std::clamp(index, 0, pageCount() - 1);
    // Rendering at the widget's logical dpi shows the page at roughly its printed size.
    const double dpi = logicalDpiX();
    m_image->setPixmap(QPixmap::fromImage(RenderPageImage(
        m_layout, m_pages[static_cast<std::size_t>(m_current)], m_values, m_current + 1, pageCount(), dpi)));
    // Resizes the label, and with it the scroll area's content, to the new image.
    m_image->adjustSize();
    m_pageLabel->setText(QStringLiteral("Pagina %1 van %2").arg(m_current + 1).arg(pageCount()));
    m_previous->setEnabled(m_current > 0);
    m_next->setEnabled(m_current + 1 < pageCount());
}

} // namespace quillmar::ui
