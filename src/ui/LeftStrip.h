#pragma once

#include "core/Indicators.h"

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace quillmar::ui {

// The left strip of the window: the banner, the program's name written upwards, and at the
// bottom the run indicator, the activity indicator and the refresh button.
class LeftStrip : public QWidget
{
public:
    LeftStrip(core::Indicators& indicators, QWidget* parent = nullptr);

    // The refresh button's click.
    void onRefresh(std::function<void()> refresh) { m_refresh = std::move(refresh); }
    QToolButton* refreshButton() const { return m_refreshButton; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showIndicators();

    QWidget* m_bar;
    core::Indicators& m_indicators;
    QLabel* m_started;
    QLabel* m_stopped;
    QLabel* m_active;
    QLabel* m_inactive;
    QToolButton* m_refreshButton;
    std::function<void()> m_refresh;
};

} // namespace quillmar::ui
