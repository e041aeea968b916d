#include "support/paintedtext.h"

#include <QFontMetricsF>

PaintedText::PaintedText(const reporting::FontSpec &spec) : m_device(10, 10, QImage::Format_ARGB32), m_font(spec.family)
{
    // Ten pixels to the point.
    m_device.setDotsPerMeterX(28346);
    m_device.setDotsPerMeterY(28346);
    m_font.setPointSizeF(spec.size);
    m_font.setBold(spec.bold);
    m_font.setItalic(spec.italic);
    m_font.setKerning(false);
    m_font.setHintingPreference(QFont::PreferNoHinting);
}

double PaintedText::width(const QString &text) const
{
    return QFontMetricsF(m_font, &m_device).horizontalAdvance(text) / 10 * 1.06;
}

double PaintedText::lineHeight() const
{
    return QFontMetricsF(m_font, &m_device).height() / 10;
}

double PaintedText::left(const QRectF &box, Qt::Alignment align, double width)
{
    if (align & Qt::AlignRight)
        return box.right() - width;
    if (align & Qt::AlignHCenter)
        return box.center().x() - width / 2;
    return box.left();
}
