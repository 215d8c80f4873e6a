/*
 * An editable combo box that keeps its value in m_value, apart from the edit text. EntryValidator
 * refuses keystrokes that lead to no entry, and the completer fills in entries inline. Ending an
 * edit, picking from the list, pressing Delete and losing focus all lead to commit or showValue,
 * which bring the edit text back in line with m_value. commit calls the onCommitted callback only
 * when the value really changes.
 */
#include "ui/FixedListComboBox.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QValidator>

#include <algorithm>

namespace quillmar::ui {

namespace {

// Lets through only text that an entry begins with; an exact entry (or nothing) is final.
class EntryValidator : public QValidator
{
public:
    explicit EntryValidator(FixedListComboBox* box)
        : QValidator(box)
        , m_box(box)
    { }

    State validate(QString& input, int&) const override
    {
        // Case is ignored. With the entries "437" and "850": "8" and "85" are Intermediate, "850"
        // is Acceptable, and "9" is Invalid, so that keystroke is refused.
        if (input.isEmpty() || m_box->entryIndex(input) >= 0)
            return Acceptable;
        const QStringList entries = m_box->entries();
        const bool leads = std::any_of(entries.begin(), entries.end(),
            [&](const QString& entry) { return entry.startsWith(input, Qt::CaseInsensitive); });
        return leads ? Intermediate : Invalid;
    }

private:
    FixedListComboBox* m_box;
};

// Shows the list's entries under their names.
class ShownNameDelegate : public QStyledItemDelegate
{
public:
    ShownNameDelegate(std::function<QString(const QString&)> name, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_name(std::move(name))
    { }

    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        const QString name = m_name(value.toString());
        // Where the name function answers with an empty text, the entry's own text is shown.
        return name.isEmpty() ? QStyledItemDelegate::displayText(value, locale) : name;
    }

private:
    std::function<QString(const QString&)> m_name;
};

} // namespace

FixedListComboBox::FixedListComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    completer()->setCaseSensitivity(Qt::CaseInsensitive);
    completer()->setCompletionMode(QCompleter::InlineCompletion);
    lineEdit()->setValidator(new EntryValidator(this));

    connect(
        this, qOverload<int>(&QComboBox::activated), this, [this](int index) { commit(itemText(index)); });
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] {
        const QString text = currentText();
        const int index = entryIndex(text);
        // Empty text commits an empty value. Text that names an entry in another case commits the
        // entry's own spelling ("abc" becomes "ABC"). Anything else puts the last value back.
        if (text.isEmpty())
            commit(QString());
        else if (index >= 0)
            commit(itemText(index));
        else
            showValue();
    });
}

void FixedListComboBox::setEntries(const QStringList& entries)
{
    QStringList sorted = entries;
    // Empty strings are taken out before sorting and a single one is put back at the front. The
    // empty entry therefore sits at index 0, whatever the input order and however many empties it
    // held.
    sorted.removeAll(QString());
    sorted.removeDuplicates();
    std::sort(sorted.begin(), sorted.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    if (entries.contains(QString()))
        sorted.prepend(QString());
    // When the list is unchanged nothing is rebuilt, so the edit text and selection stay as they
    // are.
    if (sorted == this->entries())
        return;
    // Signals are blocked while the list is rebuilt; showValue then puts the value back into the
    // field.
    const QSignalBlocker block(this);
    clear();
    addItems(sorted);
    showValue();
}

void FixedListComboBox::setShownName(std::function<QString(const QString& entry)> name)
{
    lineEdit()->setPlaceholderText(name(QString()));
    setItemDelegate(new ShownNameDelegate(std::move(name), this));
}

QStringList FixedListComboBox::entries() const
{
    QStringList list;
    for (int i = 0; i < count(); ++i)
        list << itemText(i);
    return list;
}

int FixedListComboBox::entryIndex(const QString& text) const
{
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void FixedListComboBox::setValue(const QString& value)
{
    m_value = value;
    showValue();
}

void FixedListComboBox::showValue()
{
    const QSignalBlocker block(this);
    // An exact, case-sensitive match. A value that is not among the entries gives -1, which clears
    // the selection before the text is written back.
    const int index = findText(m_value, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    setCurrentIndex(index);
    // A value that is not (or no longer) an entry stays visible, so nothing is lost silently.
    if (currentText() != m_value)
        setEditText(m_value);
}

void FixedListComboBox::commit(const QString& value)
{
    // The same value gives no callback, but the field is still reset, e.g. to "ABC" after the user
    // typed "abc".
    if (value == m_value) {
        showValue();
        return;
    }
    m_value = value;
    showValue();
    if (m_commit)
        m_commit(value);
}

void FixedListComboBox::keyPressEvent(QKeyEvent* event)
{
    // Delete is handled here and never reaches the base class, so it clears the value rather than
    // deleting a character at the cursor.
    if (event->key() == Qt::Key_Delete) {
        commit(QString());
        return;
    }
    QComboBox::keyPressEvent(event);
}

void FixedListComboBox::showPopup()
{
    // The list is as wide as its longest name needs, also where the field is narrow.
    view()->setMinimumWidth(view()->sizeHintForColumn(0) + view()->verticalScrollBar()->sizeHint().width());
    QComboBox::showPopup();
}

void FixedListComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // Text that names no entry is dropped when focus leaves the field. An empty field is left as
    // it is, and editingFinished commits it as empty.
    if (!currentText().isEmpty() && entryIndex(currentText()) < 0)
        showValue();
}

} // namespace quillmar::ui
