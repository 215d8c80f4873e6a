#pragma once

#include <QComboBox>
#include <QStringList>

#include <functional>

namespace quillmar::ui {

// A combo box whose value is always one of its entries (or empty): the user may type, but
// only text that leads to an entry is taken, and leaving the field with anything else puts
// the last value back. Entries are kept sorted. A pick from the list is committed at once;
// the Delete key clears the value. The list may show an entry under a longer name (a code
// page's number with what it is for); the field and the value keep the entry itself.
class FixedListComboBox : public QComboBox
{
public:
    explicit FixedListComboBox(QWidget* parent = nullptr);

    // Replaces the entries (sorted without regard to case, an empty entry first); the value
    // stays as it was, also when it is not among them.
    void setEntries(const QStringList& entries);
    QStringList entries() const;
    // The name the list shows for an entry; the entry itself where this answers an empty
    // text. An empty value shows the empty entry's name greyed in the field.
    void setShownName(std::function<QString(const QString& entry)> name);

    QString value() const { return m_value; }
    // Shows a value without committing it.
    void setValue(const QString& value);
    // Called with the new value whenever the user changed it.
    void onCommitted(std::function<void(const QString&)> commit) { m_commit = std::move(commit); }

    // The index of the entry that text names (compared without regard to case), or -1.
    int entryIndex(const QString& text) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showPopup() override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void commit(const QString& value);
    void showValue();

    QString m_value;
    std::function<void(const QString&)> m_commit;
};

} // namespace quillmar::ui
