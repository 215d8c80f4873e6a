#pragma once

#include "reportjobs/PagePlan.h"
#include "reportjobs/ReportLayout.h"
#include "reportjobs/ReportValues.h"

#include <QDialog>
#include <QImage>

#include <vector>

class QLabel;
class QPushButton;

// The report as it will print, page by page, painted by the same function as paper and PDF.
class ReportPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    ReportPreviewDialog(const ReportLayout& layout, const ReportValues& values, QWidget* parent = nullptr);

    int pageCount() const { return static_cast<int>(m_pages.size()); }
    void showPage(int index);

private:
    const ReportLayout& m_layout;
    const ReportValues& m_values;
    std::vector<PlannedPage> m_pages;
    int m_current = 0;
    QLabel* m_image;
    QLabel* m_pageLabel;
    QPushButton* m_previous;
    QPushButton* m_next;
};

// One page painted into an image at the given resolution (dots per inch), on white.
QImage RenderPageImage(const ReportLayout& layout, const PlannedPage& page, const ReportValues& values,
    int pageNumber, int pageCount, double dpi);
