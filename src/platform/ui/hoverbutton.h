#pragma once

#include <QColor>
#include <QPushButton>

namespace ui {

// A push button of the entry forms that lights up under the mouse: its own colours normally, the
// highlight colours while the mouse is over it, and its own colours again when the mouse leaves or
// the button loses the focus.
class HoverButton : public QPushButton {
    Q_OBJECT
public:
    explicit HoverButton(const QString &text = QString(), QWidget *parent = nullptr);

    static QColor normalButton() { return QColor(198, 167, 136); }
    static QColor normalText() { return QColor(0, 0, 0); }
    static QColor highlightButton() { return QColor(226, 208, 160); }
    static QColor highlightText() { return QColor(192, 0, 0); }

    bool isHighlighted() const { return m_highlighted; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void paintColours(bool highlighted);
    bool m_highlighted = false;
};

} // namespace ui
