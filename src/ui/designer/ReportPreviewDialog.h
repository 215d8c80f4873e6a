#pragma once

#include "reportjobs/PagePlan.h"
#include "reportjobs/ReportLayout.h"
#include "reportjobs/ReportValues.h"

#include <QDialog>
#include <QImage>

#include <vector>

class QLabel;
class QPushButton;

namespace quillmar::ui {

// The report as it will print, page by page, painted by the same function as paper and PDF.
class ReportPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    ReportPreviewDialog(const reportjobs::ReportLayout& layout, const reportjobs::ReportValues& values,
        QWidget* parent = nullptr);

    int pageCount() const { return static_cast<int>(m_pages.size()); }
    void showPage(int index);

private:
    const reportjobs::ReportLayout& m_layout;
    const reportjobs::ReportValues& m_values;
    std::vector<reportjobs::PlannedPage> m_pages;
    int m_current = 0;
    QLabel* m_image;
    QLabel* m_pageLabel;
    QPushButton* m_previous;
    QPushButton* m_next;
};

// One page painted into an image at the given resolution (dots per inch), on white.
QImage RenderPageImage(const reportjobs::ReportLayout& layout, const reportjobs::PlannedPage& page,
    const reportjobs::ReportValues& values, int pageNumber, int pageCount, double dpi);

} // namespace quillmar::ui
