#include "support/PclHpglChart.h"

#include <QStringList>

namespace PclHpglChart {
namespace {

// A4 portrait: the logical page starts 71 dots of 300 inside the sheet; the top margin is
// half an inch. The picture frame: 480 by 360 points from 150 PCL units below the top
// margin; plotter units of 1/1016 inch from its lower left corner upwards.
constexpr double Left = 71 * 72.0 / 300;
constexpr double Top = 36;
constexpr double FrameTop = Top + 150 * 72.0 / 300;
constexpr double FrameBottom = FrameTop + 360;
constexpr double Unit = 72.0 / 1016;

QPointF Sheet(double x, double y)
{
    return { Left + x * Unit, FrameBottom - y * Unit };
}

QByteArray Num(double value)
{
    return QByteArray::number(value);
}

// Words from x, y (plotter units, the pen on their baseline), each character `advance`
// points wide; noted where they land.
QByteArray Label(
    double x, double y, const QString& words, double advance, std::vector<PclInvoice::Placed>& placed)
{
    QPointF at = Sheet(x, y);
    for (const QString& word : words.split(QLatin1Char(' '))) {
        placed.push_back({ word, at.x(), at.y() });
        at.rx() += (word.size() + 1) * advance;
    }
    return "PU" + Num(x) + "," + Num(y) + ";LB" + words.toLatin1() + "\x03";
}

} // namespace

Chart Make()
{
    Chart chart;
    QByteArray& out = chart.bytes;
    out = "\x1b"
          "E\x1b&l26a0O";
    out += "\x1b*p0x0Y\x1b(s3BOMZET PER KWARTAAL\x1b(s0B";
    chart.words.push_back({ QStringLiteral("OMZET"), Left, Top });
    chart.words.push_back({ QStringLiteral("PER"), Left + 6 * 7.2, Top });
    chart.words.push_back({ QStringLiteral("KWARTAAL"), Left + 10 * 7.2, Top });
    // The picture frame, anchored at the cursor.
    out += "\x1b*p0x150Y\x1b*c0T\x1b*c4800x3600Y";
    out += "\x1b%0BIN;SP1;PW0.5;";
    // The frame of the chart.
    out += "PU400,400;EA6373,4680;";
    const QPointF a = Sheet(400, 400);
    const QPointF b = Sheet(6373, 4680);
    chart.lines.push_back({ a, { b.x(), a.y() } });
    chart.lines.push_back({ { b.x(), a.y() }, b });
    chart.lines.push_back({ b, { a.x(), b.y() } });
    chart.lines.push_back({ { a.x(), b.y() }, a });
    // The axes in plotter units, then the polyline in the chart's own: quarters across,
    // thousands of euros up.
    out += "PU1000,4000;PD1000,1000,4600,1000;PU;";
    chart.lines.push_back({ Sheet(1000, 4000), Sheet(1000, 1000) });
    chart.lines.push_back({ Sheet(1000, 1000), Sheet(4600, 1000) });
    out += "IP1000,1000,4600,4000;SC0,4,0,200;PW0.7;PU0,80;PD1,120,2,95,3,160,4,140;PU;SC;IP;PW0.5;";
    const double values[] = { 80, 120, 95, 160, 140 };
    for (int q = 0; q < 4; ++q)
        chart.lines.push_back({ Sheet(1000 + q * 900, 1000 + values[q] * 15),
            Sheet(1000 + (q + 1) * 900, 1000 + values[q + 1] * 15) });
    // The target as a circle, and the legend's shaded square.
    out += "PU5300,3400;CI500;";
    chart.circleCentre = Sheet(5300, 3400);
    chart.circleRadius = 500 * Unit;
    out += "PU5000,1200;FT10,30;RR600,600;FT;";
    const QPointF legend = Sheet(5000, 1800);
    chart.legend = { legend.x(), legend.y(), 600 * Unit, 600 * Unit };
    chart.legendLevel = 30;
    // Labels: the default font, then one of 3 by 4 millimetres.
    out += Label(1000, 700, QStringLiteral("Q1 Q2 Q3 Q4"), 8, chart.words);
    out += "SI0.3,0.4;" + Label(1000, 4250, QStringLiteral("Omzet 2026"), 1.5 * 0.3 * 72 / 2.54, chart.words);
    out += "SI;" + Label(5700, 1350, QStringLiteral("doel"), 8, chart.words);
    out += "\x1b%0A";
    // PCL text below the frame.
    out += "\x1b*p0x1700YBron: grootboek 8000-8099\f";
    chart.words.push_back({ QStringLiteral("Bron:"), Left, Top + 1700 * 72.0 / 300 });
    chart.words.push_back({ QStringLiteral("grootboek"), Left + 6 * 7.2, Top + 1700 * 72.0 / 300 });
    return chart;
}

} // namespace PclHpglChart
