/*
 * A folder field made of a line edit, a completer over a shared file-system model, and a browse
 * button. m_committed holds the last value set from outside or committed by the user. commit
 * compares the edit text with it and calls the callback only on a change, so every path that ends
 * an edit can call commit without causing duplicate notices.
 */
#include "ui/FolderPicker.h"

#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace quillmar::ui {

FolderPicker::FolderPicker(QFileSystemModel* folders, QWidget* parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_browse(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_edit);
    layout->addWidget(m_browse);
    m_browse->setText(QStringLiteral("..."));
    // NoFocus keeps the button out of the tab order; the focus proxy sends the widget's focus to
    // the edit.
    m_browse->setFocusPolicy(Qt::NoFocus);
    m_browse->setToolTip(QStringLiteral("Map kiezen"));
    setFocusProxy(m_edit);

    auto* completer = new QCompleter(folders, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    m_edit->setCompleter(completer);
    m_edit->installEventFilter(this);

    connect(m_edit, &QLineEdit::editingFinished, this, [this] { commit(); });
    connect(completer, qOverload<const QString&>(&QCompleter::activated), this, [this] { commit(); });
    connect(m_browse, &QToolButton::clicked, this, [this] { browse(); });
}

QString FolderPicker::value() const
{
    return m_edit->text();
}

void FolderPicker::setValue(const QString& path)
{
    // Recording the path as committed means a later commit of the same text stays silent.
    m_committed = path;
    if (m_edit->text() != path)
        m_edit->setText(path);
}

void FolderPicker::commit()
{
    const QString text = m_edit->text();
    if (text == m_committed)
        return;
    m_committed = text;
    if (m_commit)
        m_commit(text);
}

void FolderPicker::browse()
{
    // A value that names no existing folder starts the dialog in the home folder. A cancelled
    // dialog returns an empty string and changes nothing.
    const QString start = QDir(value()).exists() ? value() : QDir::homePath();
    const QString chosen = QFileDialog::getExistingDirectory(window(), QString(), start);
    if (chosen.isEmpty())
        return;
    m_edit->setText(QDir::toNativeSeparators(chosen));
    commit();
}

bool FolderPicker::eventFilter(QObject* watched, QEvent* event)
{
    // Delete is caught before the edit sees it. It empties the whole field and commits at once,
    // instead of deleting one character.
    if (watched == m_edit && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        m_edit->clear();
        commit();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillmar::ui
