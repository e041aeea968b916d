#pragma once

#include <QColor>
#include <QPushButton>

namespace ui {

// A command button that shows highlight colours while the pointer is on it and returns to its own
// colours when the pointer leaves or the button loses the focus.
class HoverButton : public QPushButton {
    Q_OBJECT

public:
    // The colours of the report and run dialogs: light tan on dark red when highlighted, steel blue
    // with black text otherwise.
    explicit HoverButton(const QString &text = QString(), QWidget *parent = nullptr);

    void setColours(const QColor &background, const QColor &text, const QColor &hoverBackground, const QColor &hoverText);
    bool highlighted() const { return m_highlighted; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void paintColours(bool highlighted);

    QColor m_background, m_text, m_hoverBackground, m_hoverText;
    bool m_highlighted = false;
};

} // namespace ui
