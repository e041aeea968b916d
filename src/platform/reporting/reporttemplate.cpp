/*
 * Turns the JSON text of a report template into a ReportTemplate, and finds template files on disk
 * whatever the case of their name. load resolves the path, reads the bytes and hands them to
 * parse, which fills the page, parameters, source, groups and bands in that order, because later
 * steps lean on earlier ones: items inherit the page font, and the scope, order, groups and items
 * are checked against the columns already read. One Reader carries the template's name through the
 * whole parse, so a refusal at any depth throws a ReportError naming it. A template with a fault
 * is never returned half built.
 */
#include "platform/reporting/reporttemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace reporting {

namespace {

// Holds column names to ASCII letters, digits and underscores with no digit first: "net_pay1"
// passes, while "1st", "net pay" and an empty name do not.
bool isIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// Reads the nested parts of a template. Its only state is the template's name for messages, so one
// const reader serves every band and item.
class Reader {
public:
    explicit Reader(QString name) : m_name(std::move(name)) {}

    // Being noreturn, it lets pageSizeOf end on this call without a return value.
    [[noreturn]] void fail(const QString &what) const
    {
        throw ReportError(QStringLiteral("The report template %1 is not valid: %2.").arg(m_name, what));
    }

    // Changes only what the JSON names and inherits the rest: {"bold": true} over an 8 point page
    // font gives the same family at 8 points, bold. The base is a copy, so the page font itself
    // stays as it was.
    FontSpec font(const QJsonValue &v, FontSpec base) const
    {
        if (!v.isObject())
            return base;
        const QJsonObject o = v.toObject();
        if (o.contains(QLatin1String("family")))
            base.family = o.value(QLatin1String("family")).toString();
        // A size that is not a number keeps the inherited one, but 0 or a negative number is taken
        // and then refused below.
        if (o.contains(QLatin1String("size")))
            base.size = o.value(QLatin1String("size")).toDouble(base.size);
        if (o.contains(QLatin1String("bold")))
            base.bold = o.value(QLatin1String("bold")).toBool();
        if (o.contains(QLatin1String("italic")))
            base.italic = o.value(QLatin1String("italic")).toBool();
        if (base.size <= 0)
            fail(QStringLiteral("a font size must be above 0"));
        return base;
    }

    // A missing condition leaves isSet() false. The column name is not checked here; parse does
    // that at its end, for bands and items alike.
    Visibility visibility(const QJsonValue &v) const
    {
        Visibility vis;
        if (!v.isObject())
            return vis;
        const QJsonObject o = v.toObject();
        vis.field = o.value(QLatin1String("field")).toString();
        vis.param = o.value(QLatin1String("param")).toInt();
        vis.noRows = o.value(QLatin1String("noRows")).toBool();
        return vis;
    }

    Item item(const QJsonObject &o, const FontSpec &pageFont) const
    {
        Item it;
        // A coordinate left out reads as 0.
        it.rect = QRectF(o.value(QLatin1String("x")).toDouble(), o.value(QLatin1String("y")).toDouble(),
                         o.value(QLatin1String("w")).toDouble(), o.value(QLatin1String("h")).toDouble());
        // Any other word, or none, means left; an unknown alignment is not refused, unlike an
        // unknown total function or range.
        const QString align = o.value(QLatin1String("align")).toString();
        it.align = align == QLatin1String("right")    ? Qt::AlignRight
                   : align == QLatin1String("center") ? Qt::AlignHCenter
                                                      : Qt::AlignLeft;
        it.font = font(o.value(QLatin1String("font")), pageFont);
        it.format = o.value(QLatin1String("format")).toString();
        it.suppressZero = o.value(QLatin1String("suppressZero")).toBool();
        it.grow = o.value(QLatin1String("grow")).toBool();
        it.visibleWhen = visibility(o.value(QLatin1String("visibleWhen")));
        // The first key found in this chain decides the kind, so an item with both "text" and
        // "field" is static text and its field is ignored. A new kind must be placed with that
        // order in mind.
        if (o.contains(QLatin1String("text"))) {
            it.kind = Item::Kind::Text;
            it.text = o.value(QLatin1String("text")).toString();
        } else if (o.contains(QLatin1String("field"))) {
            it.kind = Item::Kind::Field;
            it.field = o.value(QLatin1String("field")).toString();
        } else if (o.contains(QLatin1String("param"))) {
            it.kind = Item::Kind::Param;
            it.param = o.value(QLatin1String("param")).toInt();
            // toInt gives 0 for a missing, textual or fractional number, so "param": 2.5 is
            // refused here as well as 0 and negatives.
            if (it.param < 1)
                fail(QStringLiteral("a parameter item needs a field number from 1"));
        } else if (o.contains(QLatin1String("document"))) {
            it.kind = Item::Kind::Document;
            it.field = o.value(QLatin1String("document")).toString();
            if (it.field != QLatin1String("CompanyName") && it.field != QLatin1String("CompanyAddress"))
                fail(QStringLiteral("unknown document field \"%1\"").arg(it.field));
        } else if (o.contains(QLatin1String("page"))) {
            it.kind = Item::Kind::PageNofM;
            it.text = o.value(QLatin1String("page")).toString();
        } else if (o.contains(QLatin1String("printDate"))) {
            it.kind = Item::Kind::PrintDate;
            // The value of "printDate" is itself the date format and replaces whatever "format"
            // gave above.
            it.format = o.value(QLatin1String("printDate")).toString();
        } else if (o.contains(QLatin1String("total"))) {
            it.kind = Item::Kind::Total;
            it.field = o.value(QLatin1String("total")).toString();
            // A total without "func" sums and one without "over" runs over its group; a misspelt
            // word for either is refused rather than taken as the default.
            const QString func = o.value(QLatin1String("func")).toString(QStringLiteral("sum"));
            if (func == QLatin1String("sum"))
                it.func = Item::TotalFunc::Sum;
            else if (func == QLatin1String("count"))
                it.func = Item::TotalFunc::Count;
            else
                fail(QStringLiteral("unknown total function \"%1\"").arg(func));
            const QString over = o.value(QLatin1String("over")).toString(QStringLiteral("group"));
            if (over == QLatin1String("group"))
                it.over = Item::TotalOver::Group;
            else if (over == QLatin1String("page"))
                it.over = Item::TotalOver::Page;
            else if (over == QLatin1String("report"))
                it.over = Item::TotalOver::Report;
            else
                fail(QStringLiteral("unknown total range \"%1\"").arg(over));
        } else if (o.value(QLatin1String("line")).toBool()) {
            // Lines and boxes need the value true: {"line": false} does not count as a line and
            // falls through to the next test.
            it.kind = Item::Kind::Line;
        } else if (o.value(QLatin1String("box")).toBool()) {
            it.kind = Item::Kind::Box;
        } else {
            fail(QStringLiteral("an item has no kind"));
        }
        return it;
    }

    // A missing band stays present = false with height 0, so it takes no room in parse's page
    // check. An empty object {} is a present band of height 0.
    Band band(const QJsonValue &v, const FontSpec &pageFont) const
    {
        Band b;
        if (!v.isObject())
            return b;
        const QJsonObject o = v.toObject();
        b.present = true;
        b.height = o.value(QLatin1String("height")).toDouble();
        b.visibleWhen = visibility(o.value(QLatin1String("visibleWhen")));
        // An entry that is not an object becomes an empty one, which item refuses for having no
        // kind.
        for (const QJsonValue &iv : o.value(QLatin1String("items")).toArray())
            b.items << item(iv.toObject(), pageFont);
        return b;
    }

private:
    QString m_name;
};

QPageSize::PageSizeId pageSizeOf(const QString &text, const Reader &r)
{
    if (text.isEmpty() || text.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0)
        return QPageSize::Letter;
    if (text.compare(QLatin1String("Legal"), Qt::CaseInsensitive) == 0)
        return QPageSize::Legal;
    if (text.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0)
        return QPageSize::A4;
    // Qt's own Folio is 210 x 330 mm, so the size is taken by its fan-fold name instead.
    if (text.compare(QLatin1String("Folio"), Qt::CaseInsensitive) == 0)
        return QPageSize::FanFoldGermanLegal; // 8.5 x 13 in
    r.fail(QStringLiteral("unknown page size \"%1\"").arg(text));
}

} // namespace

// Points are 1/72 inch: Letter is 612 x 792 upright and 792 x 612 in landscape.
QSizeF PageSetup::pageSize() const
{
    const QSizeF s = QPageSize(size).size(QPageSize::Point);
    return landscape ? QSizeF(s.height(), s.width()) : s;
}

// The margins apply to the page as already turned, so the left margin is at the left of the
// landscape sheet too. Upright Letter with the default margins of 36 gives 540 x 720 starting at
// (36, 36).
QRectF PageSetup::printable() const
{
    const QSizeF s = pageSize();
    return QRectF(marginLeft, marginTop, s.width() - marginLeft - marginRight, s.height() - marginTop - marginBottom);
}

// The first column of that name wins when two differ only in case. parse relies on -1 to refuse
// unknown names, and an empty name matches nothing there because every column has passed
// isIdentifier.
int ReportTemplate::columnIndex(const QString &column) const
{
    for (int i = 0; i < source.columns.size(); ++i)
        if (source.columns.at(i).name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

ReportTemplate ReportTemplate::parse(const QByteArray &json, const QString &name)
{
    const Reader r(name);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // Valid JSON whose top level is an array gives no parse error, so that case needs a text of
    // its own.
    if (doc.isNull() || !doc.isObject())
        r.fail(error.error == QJsonParseError::NoError ? QStringLiteral("not a JSON object") : error.errorString());
    const QJsonObject o = doc.object();
    // A missing format reads as 0 and is refused like any other number but 1.
    if (o.value(QLatin1String("format")).toInt() != 1)
        r.fail(QStringLiteral("unknown format"));

    ReportTemplate t;
    t.name = name;
    // A template without a page object gets an empty one, and so upright Letter, margins of 36
    // points and the default font.
    const QJsonObject page = o.value(QLatin1String("page")).toObject();
    t.page.size = pageSizeOf(page.value(QLatin1String("size")).toString(), r);
    const QString orientation = page.value(QLatin1String("orientation")).toString(QStringLiteral("portrait"));
    if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape"))
        r.fail(QStringLiteral("unknown orientation \"%1\"").arg(orientation));
    t.page.landscape = orientation == QLatin1String("landscape");
    const QJsonArray margins = page.value(QLatin1String("margins")).toArray();
    // No margins, or an empty list, keeps the defaults; otherwise all four must be there, since
    // they are told apart only by position.
    if (!margins.isEmpty()) {
        if (margins.size() != 4)
            r.fail(QStringLiteral("margins are left, top, right and bottom"));
        t.page.marginLeft = margins.at(0).toDouble();
        t.page.marginTop = margins.at(1).toDouble();
        t.page.marginRight = margins.at(2).toDouble();
        t.page.marginBottom = margins.at(3).toDouble();
    }
    // Must come before the groups and bands, whose items start from this font.
    t.page.font = r.font(page.value(QLatin1String("font")), FontSpec{});

    // Position matters here: an entry that is not text becomes an empty string instead of moving
    // the later ones up.
    for (const QJsonValue &p : o.value(QLatin1String("parameters")).toArray())
        t.parameters << p.toString();

    const QJsonObject source = o.value(QLatin1String("source")).toObject();
    t.source.procedure = source.value(QLatin1String("procedure")).toString();
    // Trimmed so that a line break or indent before the first word does not fail the test that
    // follows.
    t.source.select = source.value(QLatin1String("select")).toString().trimmed();
    // WITH is let through for a select that opens with common table expressions.
    if (!t.source.select.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)
        && !t.source.select.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive))
        r.fail(QStringLiteral("the data source is not one SELECT"));
    // Any semicolon counts, even a closing one or one inside a quoted text, so a template's select
    // must be written without it. The select is used as a sub-query, where a closing semicolon
    // would break the statement.
    if (t.source.select.contains(QLatin1Char(';')))
        r.fail(QStringLiteral("the data source holds more than one statement"));
    for (const QJsonValue &cv : source.value(QLatin1String("columns")).toArray()) {
        const QJsonObject c = cv.toObject();
        ColumnSpec col;
        col.name = c.value(QLatin1String("name")).toString();
        if (!isIdentifier(col.name))
            r.fail(QStringLiteral("\"%1\" is not a column name").arg(col.name));
        // A column without a type is text; an unknown type is refused.
        const QString type = c.value(QLatin1String("type")).toString(QStringLiteral("text"));
        if (type == QLatin1String("text"))
            col.type = ColumnSpec::Type::Text;
        else if (type == QLatin1String("amount"))
            col.type = ColumnSpec::Type::Amount;
        else if (type == QLatin1String("number"))
            col.type = ColumnSpec::Type::Number;
        else if (type == QLatin1String("date"))
            col.type = ColumnSpec::Type::Date;
        else
            r.fail(QStringLiteral("unknown column type \"%1\"").arg(type));
        // The scale is read and checked for every column type; left out, it is 2.
        col.scale = c.value(QLatin1String("scale")).toInt(2);
        if (col.scale < 0 || col.scale > 4)
            r.fail(QStringLiteral("a scale is 0 to 4"));
        t.source.columns << col;
    }
    if (t.source.columns.isEmpty())
        r.fail(QStringLiteral("the data source names no column"));

    // Scope keys are compared exactly, case included, unlike column names: "Section" is refused.
    static const QStringList scopes = {QStringLiteral("section"),    QStringLiteral("employee"),
                                       QStringLiteral("status"),     QStringLiteral("department"),
                                       QStringLiteral("group"),      QStringLiteral("payrollFile"),
                                       QStringLiteral("remittance"), QStringLiteral("company")};
    const QJsonObject scope = source.value(QLatin1String("scope")).toObject();
    for (auto it = scope.begin(); it != scope.end(); ++it) {
        if (!scopes.contains(it.key()))
            r.fail(QStringLiteral("unknown scope \"%1\"").arg(it.key()));
        QStringList cols;
        // A scope names one column as plain text or several as an array; both end as a list. A
        // value of another type turns into an empty name, which the column check refuses.
        if (it.value().isArray()) {
            for (const QJsonValue &c : it.value().toArray())
                cols << c.toString();
        } else {
            cols << it.value().toString();
        }
        // as_const keeps the loop from detaching the shared list.
        for (const QString &c : std::as_const(cols))
            if (t.columnIndex(c) < 0)
                r.fail(QStringLiteral("the scope \"%1\" names the column \"%2\", which the data source does not give")
                           .arg(it.key(), c));
        t.source.scope.insert(it.key(), cols);
    }
    for (const QJsonValue &c : source.value(QLatin1String("orderBy")).toArray()) {
        // The whole entry must be a column name, so "net_pay DESC" is refused: an order entry
        // cannot carry a direction.
        if (t.columnIndex(c.toString()) < 0)
            r.fail(QStringLiteral("the order names the column \"%1\", which the data source does not give").arg(c.toString()));
        t.source.orderBy << c.toString();
    }

    for (const QJsonValue &gv : o.value(QLatin1String("groups")).toArray()) {
        const QJsonObject g = gv.toObject();
        Group group;
        group.by = g.value(QLatin1String("by")).toString();
        if (t.columnIndex(group.by) < 0)
            r.fail(QStringLiteral("a group is by \"%1\", which the data source does not give").arg(group.by));
        // Without a label of its own, a group is labelled by the column it groups on.
        group.label = g.value(QLatin1String("label")).toString(group.by);
        if (t.columnIndex(group.label) < 0)
            r.fail(QStringLiteral("a group is labelled by \"%1\", which the data source does not give").arg(group.label));
        group.tree = g.value(QLatin1String("tree")).toBool();
        group.keepTogether = g.value(QLatin1String("keepTogether")).toBool();
        group.newPage = g.value(QLatin1String("newPage")).toBool();
        group.restartPageNumbers = g.value(QLatin1String("restartPageNumbers")).toBool();
        group.repeatHeader = g.value(QLatin1String("repeatHeader")).toBool();
        group.header = r.band(g.value(QLatin1String("header")), t.page.font);
        group.footer = r.band(g.value(QLatin1String("footer")), t.page.font);
        t.groups << group;
    }

    const QJsonObject bands = o.value(QLatin1String("bands")).toObject();
    t.reportHeader = r.band(bands.value(QLatin1String("reportHeader")), t.page.font);
    t.pageHeader = r.band(bands.value(QLatin1String("pageHeader")), t.page.font);
    t.detail = r.band(bands.value(QLatin1String("detail")), t.page.font);
    t.pageFooter = r.band(bands.value(QLatin1String("pageFooter")), t.page.font);
    t.reportFooter = r.band(bands.value(QLatin1String("reportFooter")), t.page.font);

    // Every column an item or band names must be one of the data source's.
    auto checkBand = [&](const Band &b) {
        // An empty name means the condition rests on a parameter or on noRows, or that there is
        // none, so there is no column to look up.
        if (!b.visibleWhen.field.isEmpty() && t.columnIndex(b.visibleWhen.field) < 0)
            r.fail(QStringLiteral("a band shows by \"%1\", which the data source does not give").arg(b.visibleWhen.field));
        for (const Item &it : b.items) {
            // Document items keep their field name in the same member, so the kind is tested
            // first; otherwise "CompanyName" would be looked up as a column.
            if ((it.kind == Item::Kind::Field || it.kind == Item::Kind::Total) && t.columnIndex(it.field) < 0)
                r.fail(QStringLiteral("an item prints \"%1\", which the data source does not give").arg(it.field));
            if (!it.visibleWhen.field.isEmpty() && t.columnIndex(it.visibleWhen.field) < 0)
                r.fail(QStringLiteral("an item shows by \"%1\", which the data source does not give").arg(it.visibleWhen.field));
        }
    };
    // Pointers, so that the bands are not copied into the list.
    for (const Band *b : {&t.reportHeader, &t.pageHeader, &t.detail, &t.pageFooter, &t.reportFooter})
        checkBand(*b);
    for (const Group &g : std::as_const(t.groups)) {
        checkBand(g.header);
        checkBand(g.footer);
    }
    // One detail band must fit between the page header and footer. With 720 points printable, a
    // header of 60 and a footer of 24 leave 636, so a detail of 640 is refused. Group and report
    // bands are not counted.
    const double room = t.page.printable().height() - t.pageHeader.height - t.pageFooter.height;
    if (room <= 0 || t.detail.height > room)
        r.fail(QStringLiteral("the bands do not fit on the page"));
    return t;
}

ReportTemplate ReportTemplate::load(const QString &path)
{
    // Taken from the path as asked, so that a file that is not found can still be named.
    const QString name = QFileInfo(path).fileName();
    const QString found = resolveTemplatePath(path);
    if (found.isEmpty())
        throw ReportError(QStringLiteral("The report template %1 was not found in %2.")
                              .arg(name, QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
    QFile file(found);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("The report template %1 cannot be read: %2.").arg(name, file.errorString()));
    return parse(file.readAll(), name);
}

// Answers with the spelling on disk: asked for "slip.json", it finds "Slip.JSON". Where two files
// differ only in case, the one listed last replaces the other in the index.
QString findTemplateFile(const QString &folder, const QString &fileName)
{
    const QDir dir(folder);
    if (!dir.exists())
        return {};
    // One lower-cased index of the folder.
    QMap<QString, QString> index;
    for (const QString &entry : dir.entryList(QDir::Files))
        index.insert(entry.toLower(), entry);
    const auto it = index.constFind(fileName.toLower());
    return it == index.constEnd() ? QString() : dir.filePath(it.value());
}

QString resolveTemplatePath(const QString &path)
{
    QString p = path;
    // Done before QFileInfo sees the path, because outside Windows a backslash is an ordinary
    // character and would not split folder from file.
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo info(p);
    // A path that is right as written wins over any other spelling and skips the search.
    if (info.isFile())
        return info.absoluteFilePath();
    // The folder too may be written in another case ("\Reports\" for "REPORTS").
    QString folder = info.path();
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir()) {
        // Only the last folder is matched without regard to case; everything above it must exist
        // as written. For "/data/Reports/slip.json", "/data" must be there, and "REPORTS" within
        // it will do.
        const QFileInfo parent(folderInfo.path());
        if (!parent.isDir())
            return {};
        const QDir parentDir(parent.filePath());
        folder.clear();
        for (const QString &entry : parentDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (entry.compare(folderInfo.fileName(), Qt::CaseInsensitive) == 0)
                folder = parentDir.filePath(entry);
        if (folder.isEmpty())
            return {};
    }
    // The file name is matched last, in the folder as given or as found above, so both may differ
    // in case at once.
    return findTemplateFile(folder, info.fileName());
}

} // namespace reporting
