/*
 * Builds one slot's tab from strips at fixed positions and keeps its controls and the slot in step
 * in both directions. Each control's commit or change signal writes into the SpoolerSlot, and the
 * slot's changed signal brings the values back through showSlot, whose signal blockers keep that
 * refresh from counting as an edit. Status rows from StatusRows are filtered by slot number and
 * handed to the StatusList. One field at a time can carry a start-problem mark in m_marked, and
 * folder fields also get a missing-folder warning that never overwrites that mark.
 * layoutForOutputMode, placeStatus and resizeEvent use the strip heights to stack the strips.
 */
#include "ui/SlotPage.h"

#include "ui/CodePageNames.h"
#include "ui/FixedListComboBox.h"
#include "ui/FolderPicker.h"
#include "ui/FontFallback.h"
#include "ui/StatusList.h"

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace quillmar::ui {

namespace {

// Heights of the strips of a tab, top to bottom.
constexpr int SlotPanelHeight = 86;
constexpr int PdfPanelHeight = 30;
constexpr int PagePanelHeight = 114;
constexpr int StatusHeaderHeight = 23;
constexpr int RowHeight = 21;

// Every label is one row high and left-aligned, and is placed at fixed coordinates inside its
// parent.
QLabel* label(const QString& text, QWidget* parent, int x, int y, int width)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, width, RowHeight);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

// Appends the number to the object name, so each slot's controls get distinct names: slot 2's
// printer box is "ComboBox2". The widget is returned so the call can be assigned directly.
template <typename W>
W* placed(W* widget, const QString& name, int number, int x, int y, int width, int height = RowHeight)
{
    widget->setObjectName(name + QString::number(number));
    widget->setGeometry(x, y, width, height);
    return widget;
}

// The font-size box: shows 11 as "11" and 10.5 as "10,5" (in the user's notation), so that
// the narrow box has room for the number.
class FontSizeBox : public QDoubleSpinBox
{
public:
    using QDoubleSpinBox::QDoubleSpinBox;

protected:
    // The 'g' format with 15 digits drops trailing zeros, and locale() supplies the decimal sign.
    // So 11.0 shows as "11" and 10.5 as "10,5" in a Dutch locale.
    QString textFromValue(double value) const override { return locale().toString(value, 'g', 15); }
};

} // namespace

// The strips are built first and given their real places at the end by layoutForOutputMode. The
// status list starts with zero size, and placeStatus gives it its geometry.
SlotPage::SlotPage(
    core::SpoolerSlot* slot, const engine::StatusRows& rows, QFileSystemModel* folders, QWidget* parent)
    : QWidget(parent)
    , m_slot(slot)
{
    setObjectName(QStringLiteral("cxTabSheet%1").arg(slot->number()));
    buildSlotPanel(folders);
    buildPdfFolderPanel(folders);
    buildPageSettings();
    buildStatusHeader();
    m_statusList = placed(new StatusList(this), QStringLiteral("dxTreeList"), slot->number(), 0, 0, 0, 0);

    // Any change of the slot first drops the start-problem mark, then shows the new values.
    connect(slot, &core::SpoolerSlot::changed, this, [this] {
        clearMarks();
        showSlot();
    });
    connect(slot, &core::SpoolerSlot::choicesChanged, this, [this] { showChoices(); });
    const int n = slot->number();
    // StatusRows reports changes for every slot. Each page compares the slot number captured in n
    // and ignores the others.
    connect(&rows, &engine::StatusRows::rowsChanged, this, [this, n, &rows](int changed) {
        if (changed == n)
            m_statusList->showRows(rows.rows(n));
    });
    connect(&rows, &engine::StatusRows::rowChanged, this, [this, n, &rows](int changed, int row) {
        // Only the one row is updated. QList::value returns a default-constructed row for an index
        // outside the list.
        if (changed == n)
            m_statusList->showRowStatus(row, rows.rows(n).value(row));
    });
    // The paper and bin lists are filled before showSlot sets their values, and the status rows
    // are shown before the layout places the list.
    showChoices();
    showSlot();
    m_statusList->showRows(rows.rows(n));
    layoutForOutputMode();
}

// StartField::None, and any value not listed, gives nullptr.
QWidget* SlotPage::fieldWidget(engine::StartField field) const
{
    switch (field) {
    case engine::StartField::Printer:
        return m_printer;
    case engine::StartField::Folder:
        return m_folder;
    case engine::StartField::PdfFolder:
        return m_pdfFolder;
    case engine::StartField::None:
        break;
    }
    return nullptr;
}

// Only one field is marked at a time: the previous mark is removed first and its tooltip restored.
// The field's own tooltip is saved so that clearMarks can put it back. For None there is no
// widget, so the call only clears.
void SlotPage::markField(engine::StartField field, const QString& reason)
{
    clearMarks();
    QWidget* w = fieldWidget(field);
    if (!w)
        return;
    m_marked = w;
    m_markedToolTip = w->toolTip();
    w->setProperty("startProblem", true);
    w->setStyleSheet(QStringLiteral("background-color: #ffd9d9;"));
    w->setToolTip(reason);
    w->setFocus();
}

// A marked widget is required, so None, which maps to nullptr, always gives false.
bool SlotPage::fieldMarked(engine::StartField field) const
{
    return m_marked && m_marked == fieldWidget(field);
}

// Does nothing when no field is marked. Otherwise it resets the property, style sheet and tooltip
// that markField set, then forgets the widget.
void SlotPage::clearMarks()
{
    if (!m_marked)
        return;
    m_marked->setProperty("startProblem", false);
    m_marked->setStyleSheet(QString());
    m_marked->setToolTip(m_markedToolTip);
    m_marked = nullptr;
}

void SlotPage::warnIfMissing(FolderPicker* field, const QString& path)
{
    // A field carrying the start-problem mark keeps its red colour and reason. The missing-folder
    // warning is not applied over it.
    if (m_marked == field)
        return;
    // An empty path counts as not missing. A path that names a file rather than a folder counts as
    // missing.
    const bool missing = !path.isEmpty() && !QFileInfo(path).isDir();
    field->setProperty("folderMissing", missing);
    field->setStyleSheet(missing ? QStringLiteral("background-color: #fff1c2;") : QString());
    field->setToolTip(missing
            ? QStringLiteral("De map %1 bestaat niet. Maak haar aan; tot dan kan spooler %2 "
                             "hier niet mee werken.")
                  .arg(QDir::toNativeSeparators(path))
                  .arg(m_slot->number())
            : QString());
}

void SlotPage::buildSlotPanel(QFileSystemModel* folders)
{
    const int n = m_slot->number();
    // The width starts at 0, and resizeEvent stretches every strip to the page width.
    m_slotPanel = placed(new QWidget(this), QStringLiteral("pnlSP"), n, 0, 0, 0, SlotPanelHeight);

    label(QStringLiteral("Map voor spooler"), m_slotPanel, 9, 0, 140);
    m_folder
        = placed(new FolderPicker(folders, m_slotPanel), QStringLiteral("LMDBrowseEdit"), n, 150, 0, 260);
    // The path goes into the slot first, and then the field checks whether the folder exists.
    m_folder->onCommitted([this](const QString& path) {
        m_slot->setFolder(path);
        warnIfMissing(m_folder, path);
    });

    label(QStringLiteral("Printer"), m_slotPanel, 9, 22, 140);
    m_printer = placed(new FixedListComboBox(m_slotPanel), QStringLiteral("ComboBox"), n, 150, 22, 260);
    m_printer->onCommitted([this](const QString& printer) { m_slot->setPrinter(printer); });
    m_choosePrinter = placed(new QCheckBox(QStringLiteral("Printer kiezen bij elke opdracht"), m_slotPanel),
        QStringLiteral("PrinterKiezen"), n, 150, 42, 260, 18);
    m_choosePrinter->setToolTip(QStringLiteral("Elk bestand wacht tot u kiest op welke printer het komt en "
                                               "hoe vaak; de vorige keuze staat al klaar"));
    connect(m_choosePrinter, &QCheckBox::toggled, this, [this](bool on) { m_slot->setChoosePrinter(on); });
    m_testPage = placed(new QPushButton(QStringLiteral("Testpagina"), m_slotPanel),
        QStringLiteral("Testpagina"), n, 300, 60, 110, RowHeight + 2);
    m_testPage->setToolTip(
        QStringLiteral("Drukt een pagina af met de instellingen van deze spooler: afdrukwijze, "
                       "papier, lettertype, codetabel en emulatie, kaderlijnen, letters met "
                       "accenten en een liniaal van kolommen"));

    // Radio buttons are numbered across slots, three per slot. Slot 1 gets cxRadioButton1 to 3,
    // and slot 2 gets 4 to 6.
    const int first = 3 * n - 2;
    m_raw = placed(new QRadioButton(QStringLiteral("Direct afdrukken"), m_slotPanel),
        QStringLiteral("cxRadioButton"), first, 8, 46, 140, 18);
    m_rtf = placed(new QRadioButton(QStringLiteral("RTF"), m_slotPanel), QStringLiteral("cxRadioButton"),
        first + 1, 8, 64, 90, 18);
    m_pdf = placed(new QRadioButton(QStringLiteral("PDF-bestand"), m_slotPanel),
        QStringLiteral("cxRadioButton"), first + 2, 106, 64, 140, 18);
    const std::pair<QRadioButton*, core::OutputMode> modes[] = { { m_raw, core::OutputMode::Raw },
        { m_rtf, core::OutputMode::Rtf }, { m_pdf, core::OutputMode::Pdf } };
    for (const auto& [button, mode] : modes) {
        // Each button is narrowed to its natural width and keeps the 18-pixel height it was placed
        // with.
        button->resize(button->sizeHint().width(), button->height());
        // Only the button that becomes checked writes the mode. The toggled(false) of the button
        // being unchecked is ignored, so one click sets the mode once. The structured binding is
        // copied into its own capture for the lambda.
        connect(button, &QRadioButton::toggled, this, [this, mode = mode](bool checked) {
            if (checked)
                m_slot->setOutputMode(mode);
        });
    }
}

void SlotPage::buildPdfFolderPanel(QFileSystemModel* folders)
{
    const int n = m_slot->number();
    m_pdfPanel = placed(new QWidget(this), QStringLiteral("pnlMap"), n, 0, 0, 0, PdfPanelHeight);
    label(QStringLiteral("Map voor PDF-bestanden"), m_pdfPanel, 9, 1, 140);
    // The number is offset by 5, so slot 1's PDF picker becomes "LMDBrowseEdit6" instead of
    // sharing "LMDBrowseEdit1" with slot 1's folder picker.
    m_pdfFolder
        = placed(new FolderPicker(folders, m_pdfPanel), QStringLiteral("LMDBrowseEdit"), n + 5, 150, 1, 260);
    m_pdfFolder->onCommitted([this](const QString& path) {
        m_slot->setPdfFolder(path);
        warnIfMissing(m_pdfFolder, path);
    });
}

void SlotPage::buildPageSettings()
{
    const int n = m_slot->number();
    m_pagePanel = placed(new QGroupBox(QStringLiteral("Pagina-instellingen"), this), QStringLiteral("pnlPag"),
        n, 0, 0, 0, PagePanelHeight);

    label(QStringLiteral("Papierformaat"), m_pagePanel, 9, 20, 88);
    m_paper = placed(new FixedListComboBox(m_pagePanel), QStringLiteral("Papier"), n, 98, 20, 180);
    m_paper->onCommitted([this](const QString& paper) { m_slot->setPaper(paper); });

    label(QStringLiteral("Papierinvoer"), m_pagePanel, 9, 42, 88);
    m_bin = placed(new FixedListComboBox(m_pagePanel), QStringLiteral("Invoer"), n, 98, 42, 180);
    // An empty bin is shown as "(standaard)". For any other bin the function returns an empty
    // string.
    m_bin->setShownName(
        [](const QString& bin) { return bin.isEmpty() ? QStringLiteral("(standaard)") : QString(); });
    m_bin->onCommitted([this](const QString& bin) { m_slot->setBin(bin); });

    label(QStringLiteral("Afdrukstand"), m_pagePanel, 9, 64, 88);
    m_orientation = placed(new FixedListComboBox(m_pagePanel), QStringLiteral("Afdrukstand"), n, 98, 64, 128);
    m_orientation->setEntries({ QStringLiteral("Liggend"), QStringLiteral("Staand") });
    m_orientation->onCommitted([this](const QString& orientation) { m_slot->setOrientation(orientation); });

    m_fontLabel = label(QStringLiteral("Lettertype"), m_pagePanel, 299, 20, 121);
    m_font = placed(new QFontComboBox(m_pagePanel), QStringLiteral("Font"), n, 299, 42, 121);
    // The box is editable so that a font name can be typed. NoInsert keeps typed names out of the
    // list.
    m_font->setEditable(true);
    m_font->setInsertPolicy(QComboBox::NoInsert);
    // activated fires when the user picks an entry, not when the text is set in code.
    connect(m_font, qOverload<int>(&QComboBox::activated), this,
        [this](int index) { m_slot->setFontName(m_font->itemText(index)); });
    // An empty name is not stored. showSlot puts the slot's current font name back in the box
    // instead.
    connect(m_font->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        const QString name = m_font->currentText().trimmed();
        if (name.isEmpty())
            showSlot();
        else
            m_slot->setFontName(name);
    });

    label(QStringLiteral("Tekengrootte"), m_pagePanel, 299, 64, 72);
    m_fontSize = placed(new FontSizeBox(m_pagePanel), QStringLiteral("Tekengrootte"), n, 372, 64, 48);
    // CorrectToNearestValue clamps an entry outside 1 to 9999, so a typed 0 becomes 1. With
    // keyboard tracking off, valueChanged fires once when the entry is finished, not at each
    // keystroke: typing 10,5 does not pass through 1 and 10 on the way to the slot.
    m_fontSize->setRange(1, 9999);
    m_fontSize->setDecimals(2);
    m_fontSize->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    m_fontSize->setKeyboardTracking(false);
    m_fontSize->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    connect(
        m_fontSize, &QDoubleSpinBox::valueChanged, this, [this](double size) { m_slot->setFontSize(size); });

    // How the spool text is read: code page, control codes, lines per sheet.
    label(QStringLiteral("Codetabel"), m_pagePanel, 9, 86, 88);
    // The code page is held in the list as text. It goes to the slot with toInt and comes back in
    // showSlot with QString::number.
    m_codePage = placed(new FixedListComboBox(m_pagePanel), QStringLiteral("Codetabel"), n, 98, 86, 64);
    m_codePage->setShownName(CodePageNames::nameOf);
    m_codePage->setToolTip(CodePageNames::toolTip());
    m_codePage->setEntries(core::SpoolerSlot::codePageChoices());
    m_codePage->onCommitted([this](const QString& codePage) { m_slot->setCodePage(codePage.toInt()); });
    label(QStringLiteral("Emulatie"), m_pagePanel, 170, 86, 52);
    m_emulation = placed(new FixedListComboBox(m_pagePanel), QStringLiteral("Emulatie"), n, 224, 86, 64);
    m_emulation->setEntries(core::SpoolerSlot::emulationChoices());
    m_emulation->onCommitted([this](const QString& emulation) { m_slot->setEmulation(emulation); });
    label(QStringLiteral("Regels/pagina"), m_pagePanel, 299, 86, 72);
    m_linesPerPage = placed(new QSpinBox(m_pagePanel), QStringLiteral("RegelsPerPagina"), n, 372, 86, 48);
    // With keyboard tracking off, the slot sees the finished number rather than each digit typed.
    m_linesPerPage->setRange(0, core::SpoolerSlot::MaxLinesPerPage);
    m_linesPerPage->setKeyboardTracking(false);
    connect(
        m_linesPerPage, &QSpinBox::valueChanged, this, [this](int lines) { m_slot->setLinesPerPage(lines); });
}

void SlotPage::buildStatusHeader()
{
    const int n = m_slot->number();
    m_statusHeader = placed(new QWidget(this), QStringLiteral("pnlStatus"), n, 0, 0, 0, StatusHeaderHeight);
    label(QStringLiteral("   Status"), m_statusHeader, 0, 1, 71);
    // Placed at x 0, the "Actief" box is moved to the right edge by each resizeEvent.
    m_active = placed(
        new QCheckBox(QStringLiteral("Actief"), m_statusHeader), QStringLiteral("Actief"), n, 0, 2, 60, 19);
    connect(m_active, &QCheckBox::toggled, this, [this](bool on) { m_slot->setActive(on); });
    m_preview = placed(new QCheckBox(QStringLiteral("Voorbeeld"), m_statusHeader),
        QStringLiteral("Voorbeeld"), n, 80, 2, 100, 19);
    m_preview->setToolTip(QStringLiteral("Elk bestand verschijnt eerst in een voorbeeld, precies zoals het "
                                         "wordt afgedrukt; het wacht tot u kiest wat ermee gebeurt"));
    connect(m_preview, &QCheckBox::toggled, this, [this](bool on) { m_slot->setPreview(on); });
}

void SlotPage::setPrinterList(const QStringList& printers)
{
    m_printer->setEntries(printers);
}

// The slot sends choicesChanged when these lists change, and the constructor calls this before the
// first showSlot.
void SlotPage::showChoices()
{
    m_paper->setEntries(m_slot->paperChoices());
    m_bin->setEntries(m_slot->binChoices());
}

// The folder pickers and fixed-list boxes are not blocked here. They pass values on only through
// their onCommitted callbacks.
void SlotPage::showSlot()
{
    // The size box goes no lower than 1, and what it shows is the slot's value.
    if (m_slot->fontSize() < 1)
        m_slot->setFontSize(1);
    // Showing the slot is no edit: no control may report a change back.
    const QSignalBlocker blockFont(m_font);
    const QSignalBlocker blockSize(m_fontSize);
    const QSignalBlocker blockActive(m_active);
    const QSignalBlocker blockLines(m_linesPerPage);
    const QSignalBlocker blockPreview(m_preview);
    const QSignalBlocker blockChoose(m_choosePrinter);

    m_folder->setValue(m_slot->folder());
    m_pdfFolder->setValue(m_slot->pdfFolder());
    m_printer->setValue(m_slot->printer());
    m_paper->setValue(m_slot->paper());
    m_bin->setValue(m_slot->bin());
    m_orientation->setValue(m_slot->orientation());
    // The edit text is set only when it differs from the slot's font name. The fallback warning is
    // refreshed in either case.
    if (m_font->currentText() != m_slot->fontName())
        m_font->setEditText(m_slot->fontName());
    showFontFallback();
    m_fontSize->setValue(m_slot->fontSize());
    m_codePage->setValue(QString::number(m_slot->codePage()));
    m_emulation->setValue(m_slot->emulation());
    m_linesPerPage->setValue(m_slot->linesPerPage());
    m_active->setChecked(m_slot->active());
    m_preview->setChecked(m_slot->preview());
    m_choosePrinter->setChecked(m_slot->choosePrinter());

    // No mode at all leaves every button unchecked, which exclusive buttons refuse.
    const core::OutputMode mode = m_slot->outputMode();
    // The blockers keep the three setChecked calls below from reaching setOutputMode. Exclusivity
    // is switched back on afterwards, so a user's click again unchecks the other two. For example,
    // with no mode set, all three buttons end up unchecked.
    const QSignalBlocker blockRaw(m_raw);
    const QSignalBlocker blockRtf(m_rtf);
    const QSignalBlocker blockPdf(m_pdf);
    for (QRadioButton* b : { m_raw, m_rtf, m_pdf })
        b->setAutoExclusive(false);
    m_raw->setChecked(mode == core::OutputMode::Raw);
    m_rtf->setChecked(mode == core::OutputMode::Rtf);
    m_pdf->setChecked(mode == core::OutputMode::Pdf);
    for (QRadioButton* b : { m_raw, m_rtf, m_pdf })
        b->setAutoExclusive(true);
}

// FontFallbackText returns an empty string when no fallback applies. Any other text turns the
// label into "Lettertype (!)" in orange and becomes the tooltip of both the label and the box.
void SlotPage::showFontFallback()
{
    // A font that is not installed prints in another: the user is told which.
    const QString fallback = FontFallbackText(m_slot->fontName());
    m_fontLabel->setText(
        fallback.isEmpty() ? QStringLiteral("Lettertype") : QStringLiteral("Lettertype (!)"));
    m_fontLabel->setStyleSheet(fallback.isEmpty() ? QString() : QStringLiteral("color: #a04000;"));
    m_fontLabel->setToolTip(fallback);
    m_font->setToolTip(fallback.isEmpty() ? QString() : fallback);
}

// The callback is handed to the status list, which calls it on a double click.
void SlotPage::onRefreshRequested(std::function<void()> refresh)
{
    m_statusList->onDoubleClicked(std::move(refresh));
}

// PDF shows both extra strips, RTF only the page settings, and Raw neither. isHidden is used
// instead of isVisible because it reflects setVisible even while the page itself is not shown yet.
// With PDF, the PDF strip goes to y 86 and the page settings to 86 + 30 = 116.
void SlotPage::layoutForOutputMode()
{
    const core::OutputMode mode = m_slot->outputMode();
    m_pdfPanel->setVisible(mode == core::OutputMode::Pdf);
    m_pagePanel->setVisible(mode == core::OutputMode::Rtf || mode == core::OutputMode::Pdf);
    if (!m_pdfPanel->isHidden()) {
        m_pdfPanel->move(0, m_slotPanel->height());
        if (!m_pagePanel->isHidden())
            m_pagePanel->move(0, m_slotPanel->height() + m_pdfPanel->height());
    } else if (!m_pagePanel->isHidden()) {
        m_pagePanel->move(0, m_slotPanel->height());
    }
    placeStatus();
}

void SlotPage::placeStatus()
{
    // The status header goes below the lowest visible strip. With PDF: the slot panel ends at 86
    // and the page settings at 116 + 114 = 230, so the header is at 230 and the list starts at
    // 253.
    int top = m_slotPanel->height();
    for (QWidget* strip : { m_pdfPanel, static_cast<QWidget*>(m_pagePanel) }) {
        if (!strip->isHidden())
            top = qMax(top, strip->y() + strip->height());
    }
    m_statusHeader->move(0, top);
    top += m_statusHeader->height();
    // The list fills the rest of the page. On a page shorter than the strips its height is 0,
    // never negative.
    m_statusList->setGeometry(0, top, width(), qMax(0, height() - top));
}

void SlotPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Strips keep their heights and take the new width. The "Actief" box is then kept 4 pixels
    // from the right edge.
    for (QWidget* strip : { m_slotPanel, m_pdfPanel, static_cast<QWidget*>(m_pagePanel), m_statusHeader })
        strip->resize(width(), strip->height());
    m_active->move(width() - m_active->width() - 4, m_active->y());
    placeStatus();
}

} // namespace quillmar::ui
