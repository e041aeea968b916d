#pragma once

#include <QColor>
#include <QEvent>
#include <QLineEdit>
#include <QString>
#include <QVariant>
#include <QWidget>

class QMouseEvent;

// The validated text box: a single-line text box that filters typed and pasted keys by its data
// type (numeric with decimals and sign, letters in one case, digits to a length), checks a range,
// formats a number when it loses the focus, changes colours while it has the focus, and moves to the
// next or previous field on Enter, Down and Up. It raises its text box's mouse events to the host; a
// right-button press on a number or digits box empties the clipboard when it holds a number.
class PawaYusaBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int DataType READ DataType WRITE setDataType)
    Q_PROPERTY(int LetterCase READ LetterCase WRITE setLetterCase)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QColor SelBackColor READ SelBackColor WRITE setSelBackColor)
    Q_PROPERTY(QColor ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(QColor SelForeColor READ SelForeColor WRITE setSelForeColor)
    Q_PROPERTY(int Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(bool Locked READ Locked WRITE setLocked)
    Q_PROPERTY(bool MultiLine READ MultiLine)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE setMaxLength)
    Q_PROPERTY(QString PasswordChar READ PasswordChar WRITE setPasswordChar)
    Q_PROPERTY(int ScrollBars READ ScrollBars)
    Q_PROPERTY(int SelStart READ SelStart WRITE setSelStart)
    Q_PROPERTY(QString SelText READ SelText WRITE setSelText)
    Q_PROPERTY(QString ToolTipText READ ToolTipText WRITE setToolTipText)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(int DecimalPrecision READ DecimalPrecision WRITE setDecimalPrecision)
    Q_PROPERTY(QVariant MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(QVariant MaxValue READ MaxValue WRITE setMaxValue)
    Q_PROPERTY(bool LimitRequired READ LimitRequired WRITE setLimitRequired)
    Q_PROPERTY(bool Required READ Required WRITE setRequired)
    Q_PROPERTY(bool NegativeRequired READ NegativeRequired WRITE setNegativeRequired)
    Q_PROPERTY(bool LimitFailed READ LimitFailed WRITE setLimitFailed)
    Q_PROPERTY(bool FormatRequired READ FormatRequired WRITE setFormatRequired)
    Q_PROPERTY(QString DataFormat READ DataFormat WRITE setDataFormat)

public:
    explicit PawaYusaBox(QWidget *parent = nullptr);

    int DataType() const { return m_dataType; }
    // A numeric box (1) is a figure box (ui::holdFigureLength).
    void setDataType(int value);
    int LetterCase() const { return m_letterCase; }
    void setLetterCase(int value) { m_letterCase = value; }
    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor &color);
    QColor SelBackColor() const { return m_selBackColor; }
    void setSelBackColor(const QColor &color) { m_selBackColor = color; }
    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(const QColor &color);
    QColor SelForeColor() const { return m_selForeColor; }
    void setSelForeColor(const QColor &color) { m_selForeColor = color; }
    int Alignment() const;
    void setAlignment(int alignment); // 0 left, 1 right, 2 centre
    int BorderStyle() const { return m_edit->hasFrame() ? 1 : 0; }
    void setBorderStyle(int style) { m_edit->setFrame(style != 0); }
    bool Locked() const { return m_edit->isReadOnly(); }
    void setLocked(bool locked) { m_edit->setReadOnly(locked); }
    bool MultiLine() const { return false; }
    int MaxLength() const { return m_maxLength; }
    void setMaxLength(int length);
    QString PasswordChar() const { return m_passwordChar; }
    void setPasswordChar(const QString &character);
    int ScrollBars() const { return 0; }
    int SelStart() const { return m_edit->cursorPosition(); }
    void setSelStart(int position) { m_edit->setCursorPosition(position); }
    QString SelText() const { return m_edit->selectedText(); }
    void setSelText(const QString &text) { m_edit->insert(text); }
    QString ToolTipText() const { return m_edit->toolTip(); }
    void setToolTipText(const QString &text) { m_edit->setToolTip(text); }
    QString Text() const { return m_edit->text(); }
    // Stores the text, then formats it as leaving the box does.
    void setText(const QString &text);
    int DecimalPrecision() const { return m_decimalPrecision; }
    void setDecimalPrecision(int value) { m_decimalPrecision = value; }
    QVariant MinValue() const { return m_minValue; }
    void setMinValue(const QVariant &value) { m_minValue = value; }
    QVariant MaxValue() const { return m_maxValue; }
    void setMaxValue(const QVariant &value) { m_maxValue = value; }
    bool LimitRequired() const { return m_limitRequired; }
    void setLimitRequired(bool value) { m_limitRequired = value; }
    bool Required() const { return m_required; }
    void setRequired(bool value) { m_required = value; }
    bool NegativeRequired() const { return m_negativeRequired; }
    void setNegativeRequired(bool value) { m_negativeRequired = value; }
    bool LimitFailed() const { return m_limitFailed; }
    void setLimitFailed(bool value) { m_limitFailed = value; }
    bool FormatRequired() const { return m_formatRequired; }
    void setFormatRequired(bool value) { m_formatRequired = value; }
    QString DataFormat() const { return m_dataFormat; }
    void setDataFormat(const QString &format) { m_dataFormat = format; }

    void ApplyFocus() { m_edit->setFocus(); }
    QLineEdit *lineEdit() const { return m_edit; }

    // Types a text through the key filter, character by character, at the caret (a paste).
    void typeText(const QString &text);

signals:
    void Change();
    void Click();
    void DblClick();
    void KeyDown(int keyCode, int shift);
    void KeyUp(int keyCode, int shift);
    // Before the filter: the host may change or cancel (set to 0) the key.
    void KeyPress(int *keyAscii);
    // The text box's mouse events: the button (1 left, 2 right, 4 middle; the buttons held while
    // moving), the shift state (1 Shift, 2 Ctrl, 4 Alt) and the position in the text box.
    void MouseDown(int button, int shift, int x, int y);
    void MouseMove(int button, int shift, int x, int y);
    void MouseUp(int button, int shift, int x, int y);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Runs the host and the filter on one typed character; true when it was handled (inserted or
    // refused), false to let the text box take it as it is.
    bool typeKey(QChar key);
    void applyColours(const QColor &back, const QColor &fore);
    void holdFigure();
    void textChanged();
    // Raises MouseDown, MouseMove or MouseUp for a mouse event of the text box.
    void raiseMouse(QEvent::Type type, const QMouseEvent &event);

    QLineEdit *m_edit;
    int m_dataType = 1;
    int m_letterCase = 1;
    int m_decimalPrecision = 0;
    QVariant m_minValue = 0;
    QVariant m_maxValue = 0;
    bool m_limitRequired = false;
    bool m_required = false;
    bool m_negativeRequired = false;
    bool m_limitFailed = false;
    bool m_formatRequired = false;
    QString m_dataFormat;
    int m_maxLength = 0;
    QString m_passwordChar;
    QColor m_backColor;
    QColor m_foreColor;
    QColor m_selBackColor = QColor(0x99, 0x99, 0x99);
    QColor m_selForeColor = QColor(0, 0, 0);
    QColor m_rememberedBack;
    QColor m_rememberedFore;
};
