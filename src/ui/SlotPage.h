#pragma once

#include "core/SpoolerSlot.h"
#include "engine/StartValidation.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QSpinBox;
class QFileSystemModel;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace quillmar::engine {
class StatusRows;
} // namespace quillmar::engine

namespace quillmar::ui {

class FixedListComboBox;
class FolderPicker;
class StatusList;

// The tab of one spooler slot. Its controls mirror the slot: a user's edit goes into the
// slot (which saves the settings and stops a running manager); a change of the slot shows
// in the controls without counting as an edit. Its status list shows the slot's rows.
class SlotPage : public QWidget
{
public:
    SlotPage(core::SpoolerSlot* slot, const engine::StatusRows& rows, QFileSystemModel* folders,
        QWidget* parent = nullptr);

    core::SpoolerSlot* slot() const { return m_slot; }

    // The printers to offer (an empty entry first).
    void setPrinterList(const QStringList& printers);
    // Shows or hides the PDF-folder panel and the page settings for the output mode and
    // stacks the strips: slot panel, PDF folder, page settings, status header, status list.
    void layoutForOutputMode();
    // Marks the field that kept the slot from a start, with the reason as its tooltip, and
    // puts the focus there. The mark goes with the slot's next change.
    void markField(engine::StartField field, const QString& reason);
    QWidget* fieldWidget(engine::StartField field) const;
    bool fieldMarked(engine::StartField field) const;
    // Takes the start problem's mark away (a start went through: the field is fine now).
    void clearMarks();

    // A double click on the status list.
    void onRefreshRequested(std::function<void()> refresh);

    // The strips, for the layout they get.
    QWidget* slotPanel() const { return m_slotPanel; }
    QWidget* pdfFolderPanel() const { return m_pdfPanel; }
    QGroupBox* pageSettings() const { return m_pagePanel; }
    QWidget* statusHeader() const { return m_statusHeader; }
    StatusList* statusList() const { return m_statusList; }
    // "Testpagina": prints the slot's test page.
    QPushButton* testPageButton() const { return m_testPage; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildSlotPanel(QFileSystemModel* folders);
    void buildPdfFolderPanel(QFileSystemModel* folders);
    void buildPageSettings();
    void buildStatusHeader();
    void showSlot();
    void showChoices();
    void showFontFallback();
    void placeStatus();
    // A folder field whose folder does not exist says so (also in a slot that is not active,
    // which no start would check).
    void warnIfMissing(FolderPicker* field, const QString& path);

    core::SpoolerSlot* m_slot;
    QWidget* m_slotPanel = nullptr;
    QWidget* m_pdfPanel = nullptr;
    QGroupBox* m_pagePanel = nullptr;
    QWidget* m_statusHeader = nullptr;
    StatusList* m_statusList = nullptr;

    FolderPicker* m_folder = nullptr;
    FolderPicker* m_pdfFolder = nullptr;
    FixedListComboBox* m_printer = nullptr;
    QPushButton* m_testPage = nullptr;
    QRadioButton* m_raw = nullptr;
    QRadioButton* m_rtf = nullptr;
    QRadioButton* m_pdf = nullptr;
    FixedListComboBox* m_paper = nullptr;
    FixedListComboBox* m_bin = nullptr;
    FixedListComboBox* m_orientation = nullptr;
    QFontComboBox* m_font = nullptr;
    QLabel* m_fontLabel = nullptr;
    QDoubleSpinBox* m_fontSize = nullptr;
    FixedListComboBox* m_codePage = nullptr;
    FixedListComboBox* m_emulation = nullptr;
    QSpinBox* m_linesPerPage = nullptr;
    QCheckBox* m_active = nullptr;
    QCheckBox* m_preview = nullptr;
    QCheckBox* m_choosePrinter = nullptr;
    QWidget* m_marked = nullptr;
    QString m_markedToolTip;
};

} // namespace quillmar::ui
