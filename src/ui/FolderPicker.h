#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QFileSystemModel;
class QLineEdit;
class QToolButton;

namespace quillmar::ui {

// A folder field: an edit that always holds the full path, completes folder names as the
// user types, and a browse button that opens a folder dialog. The Delete key clears the
// field. A changed value is committed when editing ends (Enter, leaving the field, a pick
// from the completion list or the dialog), not at every keystroke.
class FolderPicker : public QWidget
{
public:
    // folders: the shared model behind the completion of all folder fields.
    FolderPicker(QFileSystemModel* folders, QWidget* parent = nullptr);

    QString value() const;
    // Shows a value without committing it.
    void setValue(const QString& path);
    // Called with the new value whenever the user changed it.
    void onCommitted(std::function<void(const QString&)> commit) { m_commit = std::move(commit); }

    QLineEdit* edit() const { return m_edit; }
    QToolButton* browseButton() const { return m_browse; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void commit();
    void browse();

    QLineEdit* m_edit;
    QToolButton* m_browse;
    QString m_committed;
    std::function<void(const QString&)> m_commit;
};

} // namespace quillmar::ui
