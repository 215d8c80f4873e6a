/*
 * Installs Qt's Dutch qtbase catalogue for this object's lifetime. The destructor removes it only
 * when both loading and installing succeeded.
 */
#include "ui/QtDutchTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace quillmar::ui {

QtDutchTexts::QtDutchTexts()
{
    m_loaded = m_translator.load(QLocale(QLocale::Dutch, QLocale::Netherlands), QStringLiteral("qtbase"),
                   QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(&m_translator);
}

QtDutchTexts::~QtDutchTexts()
{
    if (m_loaded)
        QCoreApplication::removeTranslator(&m_translator);
}

} // namespace quillmar::ui
