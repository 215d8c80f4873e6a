#pragma once

#include <QByteArray>
#include <QStringList>

// Every value a report job carries, as its report shows them (read back without outer
// blanks, windows-1252 as text): for each report block the master record's values, then
// those of every detail record.
QStringList JobValues(const QByteArray& job);

// The example invoice job of examples/ (QUILLMAR_SOURCE_DIR must name the source tree);
// empty when it cannot be found.
QByteArray ExampleFile(const QString& name);
