/*
 * Lays out up to MaxPages pages of a spool file with the output layer and shows them in a scroll
 * area. A remark label above the pages tells the slot's mode, why nothing shows, or that pages
 * were cut off. With a decide callback, the buttons build an engine::JobChoice and hand it to
 * decideFor. decideFor closes the dialog only when the callback accepts. The PDF file and printer
 * questions go through member callbacks that the constructor fills with dialogs, and
 * onChoosePdfFile and onChoosePrinter can replace them. The pages live in PreviewPages, owned by
 * the window, and the view paints them by reference.
 */
#include "ui/PreviewWindow.h"

#include "core/Settings.h"
#include "engine/SlotJobRequest.h"
#include "output/FontFace.h"
#include "output/FormattedPrinter.h"
#include "output/PagePainter.h"
#include "output/SpoolDocument.h"
#include "platform/SpoolDirectory.h"
#include "ui/PrinterChoiceDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <vector>

namespace quillmar::ui {

// The laid-out pages, with the fonts they use.
struct PreviewPages
{
    // LayOutSpoolPages fills these fonts alongside the pages, and they live exactly as long as the
    // pages.
    output::FontCollection fonts;
    std::vector<output::LaidOutPage> pages;
};

namespace {

constexpr int Gap = 12; // between pages, and around them

// The pages one below the other, on grey, at the screen's size of a point; each painted
// only when it comes into view.
class PagesView : public QWidget
{
public:
    PagesView(const std::vector<output::LaidOutPage>& pages, QWidget* parent)
        : QWidget(parent)
        , m_pages(pages)
    {
        setObjectName(QStringLiteral("PreviewPages"));
        // logicalDpiX() / 72 turns points into pixels: at 96 dpi, a 595-point page is 793 px wide.
        m_scale = logicalDpiX() / 72.0;
        int width = 0;
        int height = Gap;
        for (const output::LaidOutPage& page : pages) {
            // The tops are stored so paintEvent need not add heights again. Both places truncate
            // heights the same way, so the sheets line up with these tops.
            m_tops.push_back(height);
            width = std::max(width, static_cast<int>(page.width * m_scale));
            height += static_cast<int>(page.height * m_scale) + Gap;
        }
        // A fixed size lets the scroll area scroll the view. With no pages it is 24 x 12.
        setFixedSize(width + 2 * Gap, height);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), QColor(0x80, 0x80, 0x80));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        for (std::size_t i = 0; i < m_pages.size(); ++i) {
            const output::LaidOutPage& page = m_pages[i];
            const QRect sheet(Gap, m_tops[i], static_cast<int>(page.width * m_scale),
                static_cast<int>(page.height * m_scale));
            // Pages outside the rect to repaint are skipped, so only the pages in view are
            // painted.
            if (!sheet.intersects(event->rect()))
                continue;
            painter.fillRect(sheet, Qt::white);
            // save and restore undo each page's translate and scale. Without them, every page
            // would be offset by the transforms of the pages before it.
            painter.save();
            painter.translate(sheet.topLeft());
            painter.scale(m_scale, m_scale);
            output::PaintPage(painter, page);
            painter.restore();
        }
    }

private:
    // This refers to the window's PreviewPages vector, so the vector must not change or be freed
    // while the view lives. layOut fills it before the view is made.
    const std::vector<output::LaidOutPage>& m_pages;
    std::vector<int> m_tops;
    double m_scale = 1;
};

// Ends the layout once the window has pages enough.
struct EnoughPages
{
};

} // namespace

// layOut runs after the buttons exist, because it may disable PDF opslaan. The window size is
// taken after layOut has set the view.
PreviewWindow::PreviewWindow(
    core::Services services, int slot, const QString& path, Decide decide, QWidget* parent)
    : QDialog(parent)
    , m_services(services)
    , m_slot(slot)
    , m_path(path)
    , m_decide(std::move(decide))
    , m_pages(std::make_unique<PreviewPages>())
    , m_remark(new QLabel(this))
    , m_scroll(new QScrollArea(this))
{
    setObjectName(QStringLiteral("Preview"));
    setWindowTitle(
        QStringLiteral("Voorbeeld \u2013 spooler %1: %2").arg(slot).arg(QFileInfo(path).fileName()));
    m_remark->setObjectName(QStringLiteral("PreviewRemark"));
    m_remark->setWordWrap(true);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto* buttons = new QDialogButtonBox(this);
    // Without decide, the four choice buttons stay null; layOut checks m_savePdf, and the getters
    // return null.
    if (m_decide) {
        m_print = buttons->addButton(QStringLiteral("Afdrukken"), QDialogButtonBox::ActionRole);
        m_savePdf = buttons->addButton(QStringLiteral("PDF opslaan"), QDialogButtonBox::ActionRole);
        m_otherPrinter
            = buttons->addButton(QStringLiteral("Andere printer\u2026"), QDialogButtonBox::ActionRole);
        m_skip = buttons->addButton(QStringLiteral("Overslaan"), QDialogButtonBox::ActionRole);
        m_skip->setToolTip(QStringLiteral("Het bestand niet afdrukken maar verplaatsen naar de map "
                                          "\"niet afgedrukt\" ernaast"));
        connect(m_print, &QPushButton::clicked, this, [this] {
            const core::SpoolerSlot* s = m_services.settings.slot(m_slot);
            // On a slot that asks for the printer, Afdrukken goes through the printer choice, and
            // a cancel gives nullopt, which decideFor ignores. Otherwise, or when the slot is
            // unknown, a default-constructed JobChoice is passed.
            decideFor(s && s->choosePrinter() ? m_choosePrinter()
                                              : std::optional<engine::JobChoice>(engine::JobChoice {}));
        });
        connect(m_otherPrinter, &QPushButton::clicked, this, [this] { decideFor(m_choosePrinter()); });
        connect(m_savePdf, &QPushButton::clicked, this, [this] {
            const core::SpoolerSlot* s = m_services.settings.slot(m_slot);
            // With no settings for the slot, the save dialog starts in the home folder. The
            // suggested name drops only the last suffix: JOB.001.TXT gives JOB.001.PDF.
            const QString folder = s ? s->pdfFolder() : QDir::homePath();
            const QString name = m_choosePdfFile(
                QDir(folder).filePath(QFileInfo(m_path).completeBaseName() + QStringLiteral(".PDF")));
            // An empty name means the choice was cancelled, and the window stays as it is.
            if (name.isEmpty())
                return;
            engine::JobChoice choice;
            choice.kind = engine::JobChoice::Kind::SavePdf;
            choice.pdfFile = name;
            decideFor(choice);
        });
        connect(m_skip, &QPushButton::clicked, this, [this] {
            engine::JobChoice choice;
            choice.kind = engine::JobChoice::Kind::Skip;
            decideFor(choice);
        });
        buttons->addButton(QStringLiteral("Later"), QDialogButtonBox::RejectRole)
            ->setToolTip(QStringLiteral("Het venster sluiten; het bestand blijft wachten (rechts klikken op "
                                        "de regel en Voorbeeld kiezen opent het weer)"));
    } else {
        buttons->addButton(QStringLiteral("Sluiten"), QDialogButtonBox::RejectRole);
    }
    // Later and Sluiten both reject, so the dialog closes without calling decide.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The connections above call these members at click time, so a replacement set through
    // onChoosePdfFile or onChoosePrinter before a click is the one used.
    m_choosePdfFile = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(
            this, QStringLiteral("PDF opslaan"), suggested, QStringLiteral("PDF-bestanden (*.pdf *.PDF)"));
    };
    m_choosePrinter = [this]() -> std::optional<engine::JobChoice> {
        PrinterChoiceDialog dialog(m_services.settings, m_slot, QFileInfo(m_path).fileName(), this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.choice();
    };

    layOut(path);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_remark);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(buttons);
    // A whole page wide where the screen allows.
    QSize size(m_scroll->widget() ? m_scroll->widget()->width() + 60 : 700, 900);
    if (const QScreen* shown = screen())
        size = size.boundedTo(shown->availableSize() * 0.9);
    resize(size);
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::onChoosePdfFile(std::function<QString(const QString& suggested)> choose)
{
    m_choosePdfFile = std::move(choose);
}

void PreviewWindow::onChoosePrinter(std::function<std::optional<engine::JobChoice>()> choose)
{
    m_choosePrinter = std::move(choose);
}

int PreviewWindow::pageCount() const
{
    return static_cast<int>(m_pages->pages.size());
}

QString PreviewWindow::remark() const
{
    return m_remark->text();
}

void PreviewWindow::layOut(const QString& path)
{
    QStringList remarks;
    const core::SpoolerSlot* s = m_services.settings.slot(m_slot);
    // A Raw slot still gets the formatted layout, with a remark that the printer receives the file
    // unchanged.
    if (s && s->outputMode() == core::OutputMode::Raw)
        remarks.append(QStringLiteral("RAW: zo ongeveer. Deze spooler stuurt het bestand ongewijzigd naar de "
                                      "printer; hier staat het zoals een opgemaakte spooler het afdrukt."));
    QString error;
    const platform::SpoolFile file = platform::SpoolFile::openPath(path, &error);
    // When the file cannot be opened, nothing is laid out and no view is set. The remark stays
    // visible, since it was never hidden.
    if (!file.isOpen()) {
        remarks.append(QStringLiteral("Kan %1 niet openen: %2").arg(QDir::toNativeSeparators(path), error));
        m_remark->setText(remarks.join(u'\n'));
        return;
    }
    QFile reader;
    // Only the head of the file is read to detect its type. If the reader cannot be opened,
    // detection is skipped and the layout is still tried.
    if (file.openReader(reader)) {
        const output::SpoolDocument document
            = output::DetectSpoolDocument(reader.read(output::DocumentHeadSize).toStdString());
        // A document of another type goes unchanged to the printer or PDF file, so no pages are
        // shown and PDF opslaan is disabled.
        if (document.type != output::DocumentType::DosText) {
            remarks.append(QStringLiteral("Dit bestand is een %1-document: het gaat zoals het is naar de "
                                          "printer (of in het PDF-bestand). Er is geen voorbeeld van.")
                               .arg(output::DocumentTypeName(document.type)));
            if (m_savePdf)
                m_savePdf->setEnabled(false);
            m_remark->setText(remarks.join(u'\n'));
            return;
        }
    }
    bool more = false;
    try {
        output::LayOutSpoolPages(
            engine::SlotJobRequest(m_services.settings, m_slot, m_services.settings.SlotPrinter(m_slot)),
            file, m_services.spooler, m_pages->fonts, [this, &more](const output::LaidOutPage& page) {
                // The page callback throws EnoughPages once MaxPages pages are kept, which stops
                // the layout midway. more records that at least one page was left out.
                if (m_pages->pages.size() >= static_cast<std::size_t>(MaxPages)) {
                    more = true;
                    throw EnoughPages {};
                }
                m_pages->pages.push_back(page);
            });
    } catch (const EnoughPages&) {
    } catch (const std::exception& e) {
        // Any other layout failure keeps the pages laid out so far and states the reason.
        remarks.append(QStringLiteral("Geen voorbeeld: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    if (more)
        remarks.append(
            QStringLiteral("Alleen de eerste %1 pagina's staan hier; afgedrukt wordt alles.").arg(MaxPages));
    m_remark->setText(remarks.join(u'\n'));
    // With nothing to say the remark is hidden, so the pages get its space.
    m_remark->setVisible(!remarks.isEmpty());
    // The view sizes itself once from the page list, so it is made only after the layout has
    // finished.
    m_scroll->setWidget(new PagesView(m_pages->pages, m_scroll));
}

void PreviewWindow::decideFor(const std::optional<engine::JobChoice>& choice)
{
    // nullopt comes from a cancelled printer choice and leaves the window open.
    if (!choice)
        return;
    QString error;
    // On failure the window stays open, with the callback's reason shown above the pages.
    if (!m_decide(*choice, &error)) {
        m_remark->setText(error);
        m_remark->setVisible(true);
        return;
    }
    accept();
}

} // namespace quillmar::ui
