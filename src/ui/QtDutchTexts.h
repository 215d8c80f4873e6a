#pragma once

#include <QTranslator>

namespace quillmar::ui {

// Qt's own texts in Dutch (Ja, Nee, Annuleren, the file dialogs), from the translations
// that come with Qt, for as long as this object lives. The program's own texts are Dutch
// already; without Qt's translations installed the standard texts stay English.
class QtDutchTexts
{
public:
    QtDutchTexts();
    ~QtDutchTexts();
    QtDutchTexts(const QtDutchTexts&) = delete;
    QtDutchTexts& operator=(const QtDutchTexts&) = delete;

    bool loaded() const { return m_loaded; }

private:
    QTranslator m_translator;
    bool m_loaded = false;
};

} // namespace quillmar::ui
