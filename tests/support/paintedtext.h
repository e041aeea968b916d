#pragma once

#include "platform/reporting/reporttemplate.h"

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QList>
#include <QString>
#include <QStringList>

// A report font measured as the engine paints it: at 720 dpi, without hinting or kerning, in points,
// with a margin for the painted glyphs, which run a little wider than measured.
class PaintedText {
public:
    explicit PaintedText(const reporting::FontSpec &spec);
    double width(const QString &text) const;
    // The advance of `text` alone, without the margin of the painted glyphs.
    double advance(const QString &text) const;
    double lineHeight() const;
    // The lines `text` takes in a growing box `width` points wide, broken as the engine paints it.
    int lines(const QString &text, double width) const;
    // Where a text `width` points wide starts in its box, by the box's alignment.
    static double left(const QRectF &box, Qt::Alignment align, double width);

private:
    QImage m_device;
    QFont m_font;
    reporting::FontSpec m_spec;
};

// A text where it is painted, and the column that decides whether it shows ("" when always shown).
struct PlacedText {
    QString text;
    QRectF ink;
    QString shownBy;
};

// Adds to `faults` a text `width` points wide that does not fit in its box of `boxWidth` (half a
// point allowed for rounding), named by the report file `file`.
void checkFitsItsBox(const QString &file, const QString &text, double width, double boxWidth, QStringList &faults);

// Adds to `faults` each pair of texts on the same line (overlapping by more than a point in height)
// less than two points apart. Texts shown by different columns are alternatives, one of them
// printed, and may share their place.
void checkKeptApart(const QString &file, const QList<PlacedText> &placed, QStringList &faults);
