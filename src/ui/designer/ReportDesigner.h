#pragma once

#include "reportjobs/ReportJobs.h"
#include "reportjobs/ReportLayout.h"
#include "ui/designer/LayoutEdit.h"

#include <QDialog>

class QAction;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QUndoStack;

namespace quillmar::ui {

class DesignerCanvas;
class ItemPropertiesPanel;

// The layout designer: a modal window on the job report's layout with the job's master and
// detail fields. Items are added from the tool bar or the field list (double click, or drag
// onto a band), placed and sized with the mouse, and edited in the properties panel; the
// page setup and a preview are a click away. Every change can be undone and redone. Saving
// writes the layout file, keeping its comments; "Opslaan als…" writes another file, which
// then is the designer's file.
class ReportDesigner : public QDialog
{
    Q_OBJECT
public:
    ReportDesigner(reportjobs::DesignSession& session, QWidget* parent = nullptr);

    // The layout being edited (a copy; it goes back to the job report when the designer closes).
    reportjobs::ReportLayout& layout() { return m_layout; }
    DesignerCanvas* canvas() const { return m_canvas; }
    bool modified() const { return m_modified; }
    QUndoStack* undoStack() const { return m_undo; }
    // The file that a save writes: the session's, or the one last saved as.
    QString file() const { return m_file; }

    // Writes the layout file; false (after telling the user) when that failed or the user
    // chose not to replace a file that is no layout.
    bool save();
    // Asks for a file name (the file dialog asks before replacing a file) and writes the
    // layout there; that file is the designer's from then on. False when cancelled or failed.
    bool saveAs();
    // Adds an item of a kind to the current band; fields take the chosen field's name.
    void addItem(reportjobs::ItemKind kind, const QString& field = {});

    void done(int result) override;

private:
    void buildFieldList();
    void addChosenField(QTreeWidgetItem* item);
    void setModified(bool modified);
    void updateTitle();
    bool writeTo(const QString& file);
    // Makes the changes since the last step one undo step; key: see LayoutEdit.
    void commit(const QString& key);
    LayoutState state() const;
    void restore(const LayoutState& state);
    void editPageSetup();
    void showPreview();
    void updateProperties();

    reportjobs::DesignSession& m_session;
    reportjobs::ReportLayout m_layout;
    QString m_file;
    QUndoStack* m_undo;
    LayoutState m_committed; // the layout as the last undo step left it
    bool m_modified = false;
    bool m_overwriteConfirmed = false;
    DesignerCanvas* m_canvas;
    ItemPropertiesPanel* m_properties;
    QTreeWidget* m_fields;
    QLabel* m_status;
};

} // namespace quillmar::ui
