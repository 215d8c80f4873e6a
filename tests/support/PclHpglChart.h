#pragma once

#include "support/PclInvoice.h"

#include <QPointF>

#include <vector>

// A PCL page with an HP-GL/2 drawing in a picture frame of its own, as a sales program
// prints a chart: a frame drawn as a rectangle, a chart's axes and its polyline in the
// job's own units, a circle, a shaded legend square and labels, with PCL text above and
// below the drawing. A4 portrait, one page ending in a form feed.
namespace PclHpglChart {

struct Line
{
    QPointF from; // points from the top left corner of the sheet
    QPointF to;
};

struct Chart
{
    QByteArray bytes;
    std::vector<PclInvoice::Placed> words; // the PCL text and the labels, each once
    std::vector<Line> lines; // the frame's sides, the axes and the polyline's pieces
    QPointF circleCentre;
    double circleRadius = 0;
    PclInvoice::Area legend; // shaded
    int legendLevel = 0; // percent black
};

Chart Make();

} // namespace PclHpglChart
