#pragma once

#include <QList>
#include <QMap>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace reporting {

// A template that cannot be found, read or understood, or data that cannot be read for it. The text
// names the template and is meant for the user.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

struct FontSpec {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 8;
    bool bold = false;
    bool italic = false;
    bool operator==(const FontSpec &) const = default;
};

// A column or parameter that must have a value for an item or band to show.
struct Visibility {
    QString field; // a column of the rows
    int param = 0; // a parameter field 1..n
    bool noRows = false; // only when the report has no row at all (what an empty report still prints)
    bool isSet() const { return !field.isEmpty() || param > 0 || noRows; }
};

struct Item {
    enum class Kind { Text, Field, Param, Document, PageNofM, PrintDate, Total, Line, Box };
    enum class TotalFunc { Sum, Count };
    enum class TotalOver { Group, Page, Report };

    Kind kind = Kind::Text;
    QRectF rect;
    Qt::Alignment align = Qt::AlignLeft;
    FontSpec font;
    QString text;   // static text, or the pattern of page n of m
    QString field;  // column, total's column, or document field name
    int param = 0;  // 1..n
    QString format; // "#,##0.00", "MM/dd/yyyy", ...
    bool suppressZero = false;
    bool grow = false;
    Visibility visibleWhen;
    TotalFunc func = TotalFunc::Sum;
    TotalOver over = TotalOver::Group;
};

struct Band {
    double height = 0;
    QList<Item> items;
    Visibility visibleWhen;
    bool present = false;
};

struct Group {
    QString by;
    QString label;
    bool tree = false;
    bool keepTogether = false;
    bool newPage = false;
    bool restartPageNumbers = false;
    // A page that continues the group prints its header again, under the page header.
    bool repeatHeader = false;
    Band header;
    Band footer;
};

struct ColumnSpec {
    enum class Type { Text, Amount, Number, Date };
    QString name;
    Type type = Type::Text;
    int scale = 2;
};

struct Source {
    QString procedure;
    QString select;
    QList<ColumnSpec> columns;
    // Scope key ("section", "employee", ...) -> the columns it compares.
    QMap<QString, QStringList> scope;
    QStringList orderBy;
};

struct PageSetup {
    QPageSize::PageSizeId size = QPageSize::Letter;
    bool landscape = false;
    double marginLeft = 36, marginTop = 36, marginRight = 36, marginBottom = 36;
    FontSpec font;

    // The page in points, turned for landscape.
    QSizeF pageSize() const;
    QRectF printable() const;
};

struct ReportTemplate {
    QString name; // the file name, for messages
    PageSetup page;
    QStringList parameters;
    Source source;
    QList<Group> groups;
    Band reportHeader, pageHeader, detail, pageFooter, reportFooter;

    int columnIndex(const QString &column) const;

    // Reads a template; throws ReportError naming `name` when the text is not a valid template.
    static ReportTemplate parse(const QByteArray &json, const QString &name);
    // Reads the file; throws ReportError when it is missing or invalid.
    static ReportTemplate load(const QString &path);
};

// The file in `folder` whose name equals `fileName` without regard to case (one lower-cased index of the
// folder); empty when there is none.
QString findTemplateFile(const QString &folder, const QString &fileName);

// A template path as callers build it (any case, "\" or "/"): the existing file of that name in its
// folder, found without regard to case; empty when there is none.
QString resolveTemplatePath(const QString &path);

} // namespace reporting
