#pragma once

#include <QDate>
#include <QString>
#include <QWidget>

class QLineEdit;

namespace ui {

// The date box of the entry forms: a masked box typed as "MM/dd/yyyy" that may be empty. Its text is
// what the forms pass on: the typed date "MM/dd/yyyy", "--/--/----" when nothing is typed, and a
// partly typed date with "-" in the places not typed ("03/1-/----").
class DateBox : public QWidget {
    Q_OBJECT

public:
    // The text of an empty date box.
    static QString emptyText();

    explicit DateBox(QWidget *parent = nullptr);
    ~DateBox() override;

    QString text() const;
    // A date text ("03/05/2024", also "3/5/2024") is written as "MM/dd/yyyy"; "" or "--/--/----"
    // empties the box; any other text is written through the mask as it fits.
    void setText(const QString &text);
    // The date, when the text is a date; an invalid QDate otherwise.
    QDate date() const;
    // An invalid date empties the box.
    void setDate(const QDate &date);
    bool isEmpty() const;
    void clear();

    QLineEdit *lineEdit() const { return m_edit; }

signals:
    void textChanged(const QString &text);
    void editingFinished();

private:
    QLineEdit *m_edit;
};

} // namespace ui
