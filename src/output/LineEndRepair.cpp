#include "output/LineEndRepair.h"

QByteArray repairLineEnds(const QByteArray& block)
{
    const qsizetype zero = block.indexOf('\0');
    const qsizetype end = zero < 0 ? block.size() : zero;
    QByteArray out;
    out.reserve(block.size());
    qsizetype i = 0;
    while (i < end) {
        if (i + 2 < end && block[i] == '\r' && block[i + 1] == '\n' && block[i + 2] == '\r') {
            out.append("\r\n", 2);
            i += 3;
        } else {
            out.append(block[i]);
            ++i;
        }
    }
    out.append(block.constData() + end, block.size() - end);
    return out;
}
