#pragma once

#include "core/Services.h"
#include "engine/JobChoice.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;

namespace quillmar::ui {

struct PreviewPages;

// Shows the pages of a spool file exactly as its slot lays them out for paper and PDF
// (a slot that prints unchanged: as a formatted slot would, which the window says). For a file
// that waits for the user it offers what becomes of it: "Afdrukken" (on a slot that asks
// for the printer: after that choice), "PDF opslaan", "Andere printer…" and "Overslaan";
// otherwise (a kept copy from the history) it only shows.
class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    // What the user decided; answers false with the reason in error when it cannot be done
    // (the window stays open then, and says why).
    using Decide = std::function<bool(const engine::JobChoice& choice, QString* error)>;
    // At most this many pages are laid out and shown.
    static constexpr int MaxPages = 100;

    // decide empty: the window only shows.
    PreviewWindow(
        core::Services services, int slot, const QString& path, Decide decide, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    int pageCount() const;
    // What the window says above the pages (the slot's mode, a page limit, why nothing shows).
    QString remark() const;
    QPushButton* printButton() const { return m_print; }
    QPushButton* savePdfButton() const { return m_savePdf; }
    QPushButton* otherPrinterButton() const { return m_otherPrinter; }
    QPushButton* skipButton() const { return m_skip; }

    // Where "PDF opslaan" writes (empty: nothing); a save dialog by default.
    void onChoosePdfFile(std::function<QString(const QString& suggested)> choose);
    // Which printer and copies ("Andere printer…", and "Afdrukken" on a slot that asks);
    // nothing when the user cancels. The printer dialog by default.
    void onChoosePrinter(std::function<std::optional<engine::JobChoice>()> choose);

private:
    void layOut(const QString& path);
    void decideFor(const std::optional<engine::JobChoice>& choice);

    core::Services m_services;
    int m_slot;
    QString m_path;
    Decide m_decide;
    std::unique_ptr<PreviewPages> m_pages;
    QLabel* m_remark;
    QScrollArea* m_scroll;
    QPushButton* m_print = nullptr;
    QPushButton* m_savePdf = nullptr;
    QPushButton* m_otherPrinter = nullptr;
    QPushButton* m_skip = nullptr;
    std::function<QString(const QString&)> m_choosePdfFile;
    std::function<std::optional<engine::JobChoice>()> m_choosePrinter;
};

} // namespace quillmar::ui
