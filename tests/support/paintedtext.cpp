/*
 * Measures text in a report font and turns measurements into fault messages. A PaintedText sets up
 * its font and a tiny image once, and its methods then only read them; callers pass the resulting
 * widths and boxes to the two free checks, which append to a shared list instead of stopping at
 * the first fault.
 */
#include "support/paintedtext.h"

#include "platform/reporting/reportlayout.h"

#include <QFontMetricsF>

#include <cmath>

PaintedText::PaintedText(const reporting::FontSpec &spec)
    : m_device(10, 10, QImage::Format_ARGB32), m_font(spec.family), m_spec(spec)
{
    // Ten pixels to the point.
    m_device.setDotsPerMeterX(28346);
    // 28346 dots per metre is 720 dpi, so pixel measures taken on this device are divided by 10 to
    // give points.
    m_device.setDotsPerMeterY(28346);
    m_font.setPointSizeF(spec.size);
    m_font.setBold(spec.bold);
    m_font.setItalic(spec.italic);
    m_font.setKerning(false);
    m_font.setHintingPreference(QFont::PreferNoHinting);
}

double PaintedText::width(const QString &text) const
{
    return advance(text) * 1.06;
}

double PaintedText::advance(const QString &text) const
{
    return QFontMetricsF(m_font, &m_device).horizontalAdvance(text) / 10;
}

int PaintedText::lines(const QString &text, double width) const
{
    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(2835); // 72 dpi: a point is a pixel
    device.setDotsPerMeterY(2835);
    const QFontMetricsF fm(reporting::paintedFont(m_spec, device.logicalDpiY()), &device);
    const QRectF r = fm.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text);
    // Height over line height, rounded: 36.4 over 12.1 gives 3. Text without height still counts
    // as one line.
    return std::max(1, static_cast<int>(std::lround(r.height() / fm.height())));
}

double PaintedText::lineHeight() const
{
    return QFontMetricsF(m_font, &m_device).height() / 10;
}

double PaintedText::left(const QRectF &box, Qt::Alignment align, double width)
{
    // In a box from 100 to 200, a text 40 wide starts at 160, 130 or 100.
    if (align & Qt::AlignRight)
        return box.right() - width;
    if (align & Qt::AlignHCenter)
        return box.center().x() - width / 2;
    return box.left();
}

void checkFitsItsBox(const QString &file, const QString &text, double width, double boxWidth, QStringList &faults)
{
    if (width > boxWidth + 0.5)
        faults << QStringLiteral("%1: \"%2\" is %3 points wide in a box of %4")
                      .arg(file, text)
                      .arg(width, 0, 'f', 1)
                      .arg(boxWidth);
}

void checkKeptApart(const QString &file, const QList<PlacedText> &placed, QStringList &faults)
{
    for (qsizetype a = 0; a < placed.size(); ++a)
        for (qsizetype b = a + 1; b < placed.size(); ++b) {
            const PlacedText &x = placed.at(a), &y = placed.at(b);
            // A text with an empty `shownBy` is compared with every other one, and so are texts
            // that share a column.
            if (!x.shownBy.isEmpty() && !y.shownBy.isEmpty() && x.shownBy != y.shownBy)
                continue;
            const bool sameLine = x.ink.top() < y.ink.bottom() - 1 && y.ink.top() < x.ink.bottom() - 1;
            if (sameLine && x.ink.left() < y.ink.right() + 2 && y.ink.left() < x.ink.right() + 2)
                faults << QStringLiteral("%1: \"%2\" runs into \"%3\"").arg(file, x.text, y.text);
        }
}
