/*
 * Turns a code-page number into that number followed by a Dutch description, and supplies the
 * tooltip text for the "Codetabel" list.
 */
#include "ui/CodePageNames.h"

#include <QHash>

namespace quillmar::ui {

namespace CodePageNames {

QString nameOf(const QString& number)
{
    // Built on the first call and kept for the life of the program. The keys are the numbers as
    // text, so "0850" or " 850" find nothing.
    static const QHash<QString, QString> names {
        { QStringLiteral("437"), QStringLiteral("DOS Engels (Verenigde Staten)") },
        { QStringLiteral("737"), QStringLiteral("DOS Grieks") },
        { QStringLiteral("850"), QStringLiteral("DOS West-Europees") },
        { QStringLiteral("852"), QStringLiteral("DOS Centraal-Europees") },
        { QStringLiteral("857"), QStringLiteral("DOS Turks") },
        { QStringLiteral("858"), QStringLiteral("DOS West-Europees met euroteken") },
        { QStringLiteral("862"), QStringLiteral("DOS Hebreeuws") },
        { QStringLiteral("865"), QStringLiteral("DOS Noors en Deens") },
        { QStringLiteral("866"), QStringLiteral("DOS Russisch") },
        { QStringLiteral("895"), QStringLiteral("DOS Tsjechisch en Slowaaks (Kamenický)") },
        { QStringLiteral("667"), QStringLiteral("DOS Pools (Mazovia)") },
        { QStringLiteral("1250"), QStringLiteral("Windows Centraal-Europees") },
        { QStringLiteral("1251"), QStringLiteral("Windows Cyrillisch") },
        { QStringLiteral("1252"), QStringLiteral("Windows West-Europees") },
    };
    // value() gives an empty string for an unknown key, and the check below relies on that. "850"
    // becomes "850 – DOS West-Europees", while "999" gives an empty string.
    const QString name = names.value(number);
    return name.isEmpty() ? QString() : number + QStringLiteral(" \u2013 ") + name;
}

QString toolTip()
{
    // One text whose \n breaks separate it into lines: the purpose first, then one line per group
    // of code pages, then advice on what to do when the output looks wrong.
    return QStringLiteral(
        "De tekenset waarin het DOS-programma zijn tekst schrijft.\n"
        "437: de tekenset van de eerste pc's, met veel kaderlijnen; oudere en Engelstalige programma's.\n"
        "850: DOS-programma's voor West-Europese talen, met meer letters met accenten en minder "
        "kaderlijnen; 858 is dezelfde met het euroteken.\n"
        "852, 866, 737, 857, 862, 865: DOS-versies voor Centraal-Europa, Rusland, Griekenland, "
        "Turkije, Israël en Noorwegen/Denemarken.\n"
        "895 (Kamenický): Tsjechische en Slowaakse DOS-programma's van vóór 852, zoals T602.\n"
        "667 (Mazovia): Poolse DOS-programma's van vóór 852.\n"
        "1250, 1251, 1252: tekst die onder Windows is gemaakt.\n"
        "Staan letters met accenten of kaderlijnen verkeerd op papier, kies dan een andere codetabel.");
}

} // namespace CodePageNames

} // namespace quillmar::ui
