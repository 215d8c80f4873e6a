#pragma once

#include "reportjobs/ReportJobs.h"
#include "reportjobs/ReportLayout.h"

#include <QDialog>

class DesignerCanvas;
class ItemPropertiesPanel;
class QAction;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The layout designer: a modal window on the job report's layout with the job's master and
// detail fields. Items are added from the tool bar or the field list (double click, or drag
// onto a band), placed and sized with the mouse, and edited in the properties panel; the
// page setup and a preview are a click away. Saving writes the layout file.
class ReportDesigner : public QDialog
{
    Q_OBJECT
public:
    ReportDesigner(DesignSession& session, QWidget* parent = nullptr);

    // The layout being edited (a copy; it goes back to the job report when the designer closes).
    ReportLayout& layout() { return m_layout; }
    DesignerCanvas* canvas() const { return m_canvas; }
    bool modified() const { return m_modified; }

    // Writes the layout file; false (after telling the user) when that failed or the user
    // chose not to replace a file that is no layout.
    bool save();
    // Adds an item of a kind to the current band; fields take the chosen field's name.
    void addItem(ItemKind kind, const QString& field = {});

    void done(int result) override;

private:
    void buildFieldList();
    void addChosenField(QTreeWidgetItem* item);
    void setModified(bool modified);
    void editPageSetup();
    void showPreview();
    void updateProperties();

    DesignSession& m_session;
    ReportLayout m_layout;
    bool m_modified = false;
    bool m_overwriteConfirmed = false;
    DesignerCanvas* m_canvas;
    ItemPropertiesPanel* m_properties;
    QTreeWidget* m_fields;
    QLabel* m_status;
};
