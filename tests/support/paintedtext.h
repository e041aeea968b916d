#pragma once

#include "platform/reporting/reporttemplate.h"

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

// A report font measured as the engine paints it: at 720 dpi, without hinting or kerning, in points,
// with a margin for the painted glyphs, which run a little wider than measured.
class PaintedText {
public:
    explicit PaintedText(const reporting::FontSpec &spec);
    double width(const QString &text) const;
    double lineHeight() const;
    // Where a text `width` points wide starts in its box, by the box's alignment.
    static double left(const QRectF &box, Qt::Alignment align, double width);

private:
    QImage m_device;
    QFont m_font;
};
