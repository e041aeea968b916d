/*
 * Turns a row of a code table into an entry form, and the form back into a row. The constructor
 * makes one widget per extra column of the definition, keyed by column name, and ends by recording
 * what the fields hold. row() reads the widgets back by the same kinds, throwing for a figure it
 * cannot use, while mayDrop() compares the fields with that record. accept() passes row() to the
 * save function and closes the dialog only when neither throws.
 */
#include "platform/lookup/codeeditdialog.h"

#include "core/formats.h"
#include "core/figurebounds.h"
#include "core/numbers.h"
#include "platform/db/calls.h"
#include "platform/lookup/codetable.h"
#include "platform/ui/datebox.h"
#include "platform/ui/entryboxes.h"
#include "platform/ui/fixeddialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/textboxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lookup {

using Kind = ExtraField::Kind;

// The definition is kept by reference and read again by row(), so it must outlive the dialog; the
// row is copied.
CodeEditDialog::CodeEditDialog(const MemberDefinition &definition, const PickRow &row, bool isNew, Save save,
                               QWidget *parent)
    : ui::AskingDialog(parent, ui::fixedDialogFlags()), m_definition(definition), m_row(row), m_save(std::move(save))
{
    setObjectName(QStringLiteral("frmCodeEdit"));
    setWindowTitle(QStringLiteral("%1 - %2").arg(definition.caption, isNew ? QStringLiteral("New") : row.code));
    setModal(true);

    auto *form = new QFormLayout;
    m_txtCode = new QLineEdit(row.code, this);
    m_txtCode->setObjectName(QStringLiteral("txtCode"));
    // A code that is a date is not typed even for a new row: the date box below fills it in.
    m_txtCode->setReadOnly(!isNew || definition.codeIsDate);
    ui::holdColumnLength(m_txtCode, definition.table, QStringLiteral("Code"));
    form->addRow(QStringLiteral("Code "), m_txtCode);

    // The description without the suffix the list adds ("Calamba, Laguna" is "Calamba" + province).
    QString description = row.description;
    if (!definition.descriptionSuffix.isEmpty()) {
        // The suffix comes from the row's own extra column. For "Calamba, Laguna" it is "Laguna",
        // 6 characters, so 8 are cut with the comma and space, leaving "Calamba". Left in, it
        // would be saved as part of the description.
        const QString suffix = row.extras.value(definition.descriptionSuffix).toString().trimmed();
        if (!suffix.isEmpty() && description.endsWith(QStringLiteral(", ") + suffix))
            description.chop(suffix.size() + 2);
    }
    m_txtDescription = new QLineEdit(description, this);
    m_txtDescription->setObjectName(QStringLiteral("txtDescription"));
    ui::holdColumnLength(m_txtDescription, definition.table, QStringLiteral("Description"));
    form->addRow(QStringLiteral("Description "), m_txtDescription);

    for (const ExtraField &f : definition.extras) {
        const QVariant value = row.extras.value(f.column);
        QWidget *w = nullptr;
        switch (f.kind) {
        case Kind::Text:
        case Kind::Code: {
            auto *edit = new QLineEdit(value.toString(), this);
            ui::holdColumnLength(edit, definition.table, f.column);
            w = edit;
            break;
        }
        case Kind::Integer: {
            // A new row without a value starts blank, so the clerk has to enter a figure; on an
            // existing row a null shows as 0.
            auto *edit = new QLineEdit(isNew && value.isNull() ? QString() : QString::number(value.toLongLong()), this);
            edit->setValidator(new QIntValidator(0, 9999, edit));
            // A figure box as every other: a paste goes in whole or not at all, and says so.
            ui::holdFigureLength(edit);
            w = edit;
            break;
        }
        case Kind::Flag: {
            auto *box = new QCheckBox(this);
            // Only the text "1" ticks the box of an existing row; a null or any other text leaves
            // it clear.
            box->setChecked(isNew ? true : value.toString() == u"1");
            w = box;
            break;
        }
        case Kind::Date: {
            auto *box = new ui::DateBox(this);
            box->setDate(value.toDate());
            // A holiday's code is its date: the date of a saved holiday stays.
            box->setEnabled(isNew || !definition.codeIsDate || !value.toDate().isValid());
            // Connected after setDate(), so the date the row brings does not touch the code; only
            // later changes of the date text rewrite it.
            if (definition.codeIsDate && isNew)
                connect(box, &ui::DateBox::textChanged, this,
                        [this, box] { m_txtCode->setText(CodeTable::holidayCode(box->date())); });
            w = box;
            break;
        }
        case Kind::Choice: {
            auto *combo = new QComboBox(this);
            for (int i = 0; i < f.choices.size(); ++i) {
                const QString &choice = f.choices.at(i);
                // A choice without a caption of its own stands in for it, so "M" alone shows as "M
                // - M". An empty choice shows just its caption. The bare choice goes in as the
                // item's data, which is what row() saves.
                const QString caption = i < f.choiceCaptions.size() ? f.choiceCaptions.at(i) : choice;
                combo->addItem(choice.isEmpty() ? caption : QStringLiteral("%1 - %2").arg(choice, caption), choice);
            }
            const int at = combo->findData(value.toString());
            // findData() gives -1 for a value that is not among the choices; the first one is
            // selected then, as index -1 would leave the combo without data.
            combo->setCurrentIndex(at >= 0 ? at : 0);
            w = combo;
            break;
        }
        }
        // row() casts the widget found under this column name by the field's kind alone, so the
        // widget made for a kind above must match the cast there.
        w->setObjectName(f.column);
        m_fields.insert(f.column, w);
        form->addRow(f.label, w);
    }

    m_chkActive = new QCheckBox(QStringLiteral("Offered in pick lists"), this);
    m_chkActive->setObjectName(QStringLiteral("chkActive"));
    m_chkActive->setChecked(isNew || row.active);
    form->addRow(QString(), m_chkActive);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Save)->setObjectName(QStringLiteral("cmdSave"));
    // accept() is virtual, so this connection reaches the override below, which saves before it
    // closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Each text box is as wide as the most its column holds, so that a stored text shows whole; the
    // dialog keeps the size that shows them (no maximise, no resize).
    for (QLineEdit *box : findChildren<QLineEdit *>()) {
        if (const int length = ui::heldTextLength(box); length > 0)
            box->setMinimumWidth(ui::textBoxWidth(box, length));
    }
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Taken once every field is filled, and from the widgets rather than the row: a suffix cut off
    // or a choice replaced above does not count as an edit.
    m_opened = fieldValues();
    if (m_txtCode->isReadOnly())
        m_txtDescription->setFocus();
    else
        m_txtCode->setFocus();
}

PickRow CodeEditDialog::row() const
{
    // Starting from the row passed in carries along whatever the form has no field for.
    PickRow r = m_row;
    r.code = core::codeKey(m_txtCode->text());
    r.description = m_txtDescription->text().trimmed();
    r.active = m_chkActive->isChecked();
    for (const ExtraField &f : m_definition.extras) {
        QWidget *w = m_fields.value(f.column);
        switch (f.kind) {
        case Kind::Text:
        case Kind::Code:
            // Kept as typed, whereas the description is trimmed and the code goes through
            // codeKey().
            r.extras[f.column] = static_cast<QLineEdit *>(w)->text();
            break;
        case Kind::Integer: {
            // The box lets "1,200" and an empty text through: both are read, never taken as 0. The
            // figure is a count in an INTEGER column, held to the bound every stored count is.
            const QString text = static_cast<QLineEdit *>(w)->text();
            const core::FigureReading value = core::readFigure(core::Figure::Count, text, core::FigureColumn::Integer);
            // These cases share one plain wording: a label "Days " gives "Enter days as a whole
            // number." Other faults, such as a figure out of bounds, get the text of
            // figureRefusal() below.
            if (text.trimmed().isEmpty() || value.fault == core::FigureFault::NotANumber
                || value.fault == core::FigureFault::NotWhole)
                throw CodeTableError(QStringLiteral("Enter %1 as a whole number.").arg(f.label.trimmed().toLower()));
            if (!value.ok())
                throw CodeTableError(core::figureRefusal(core::Figure::Count, value.fault, f.label, text,
                                                         core::FigureColumn::Integer));
            // The decimal counts in fractions of Unit. A figure that is not whole was refused
            // above, so the division loses nothing: 1,200 is held as 1200 times Unit and gives
            // 1200.
            r.extras[f.column] = static_cast<qint64>(value.value.units() / core::Decimal::Unit);
            break;
        }
        case Kind::Flag:
            // Written as 1 or 0 because the constructor ticks the box for "1".
            r.extras[f.column] = static_cast<QCheckBox *>(w)->isChecked() ? 1 : 0;
            break;
        case Kind::Date:
            r.extras[f.column] = static_cast<ui::DateBox *>(w)->date();
            break;
        case Kind::Choice:
            r.extras[f.column] = static_cast<QComboBox *>(w)->currentData().toString();
            break;
        }
    }
    return r;
}

QVariantList CodeEditDialog::fieldValues() const
{
    // Raw contents, without the parsing of row(), so a half-typed figure cannot make this throw
    // while the dialog is being cancelled. The map is walked in key order, which keeps two lists
    // comparable item by item.
    QVariantList values = {m_txtCode->text(), m_txtDescription->text(), m_chkActive->isChecked()};
    for (QWidget *w : m_fields) {
        // A widget that matches none of these casts adds nothing and its edits would go unnoticed,
        // so a kind with a new sort of widget needs a branch here.
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            values << edit->text();
        else if (auto *box = qobject_cast<QCheckBox *>(w))
            values << box->isChecked();
        else if (auto *date = qobject_cast<ui::DateBox *>(w))
            values << date->date();
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            values << combo->currentData();
    }
    return values;
}

bool CodeEditDialog::mayDrop()
{
    // Equal lists end the test before the question is asked; text typed and then put back counts
    // as unchanged.
    return fieldValues() == m_opened
           || ui::ShowMessage(QStringLiteral("Do you want to discard your changes?"), ui::vbYesNo + ui::vbQuestion,
                              QStringLiteral("Quorvel"))
                  == ui::vbYes;
}

namespace {

// The walk over the asking dialogs opens the first code of the first code table the clerk keeps.
[[maybe_unused]] const bool codeEditSampled =
    ui::registerAskingDialog("CodeEditDialog", [](db::Db &) -> std::unique_ptr<ui::AskingDialog> {
        for (const MemberDefinition &member : memberDefinitions()) {
            if (!member.maintainable())
                continue;
            // A table without rows is passed over, as there is nothing to open. The save function
            // given here only returns the code, so accepting this dialog stores nothing.
            const QList<PickRow> rows = CodeTable(member, db::calls()).rows();
            if (!rows.isEmpty())
                return std::make_unique<CodeEditDialog>(member, rows.first(), false,
                                                        [](const PickRow &row) { return row.code; });
        }
        return nullptr;
    });

} // namespace

void CodeEditDialog::accept()
{
    // row() is called inside the try because it refuses a bad figure by throwing, just as the save
    // function refuses a row. The general handler stands last so that the two refusals keep their
    // own text and the milder icon.
    try {
        // Without a save function the code as typed counts as the saved one. After a throw
        // m_savedCode keeps its earlier value.
        m_savedCode = m_save ? m_save(row()) : row().code;
    } catch (const CodeTableError &e) {
        ui::ShowMessage(e.text(), ui::vbExclamation, QStringLiteral("Quorvel"));
        return;
    } catch (const db::Refusal &e) {
        // Refused by the database (a text longer than its column holds): the clerk's message.
        ui::ShowMessage(e.text(), ui::vbExclamation, QStringLiteral("Quorvel"));
        return;
    } catch (const std::exception &e) {
        ui::ShowMessage(QString::fromStdString(e.what()), ui::vbCritical, QStringLiteral("Quorvel"));
        return;
    }
    // Reached only after a successful save; each handler above returns first, leaving the dialog
    // open with its fields untouched.
    QDialog::accept();
}

} // namespace lookup
