"""Building blocks of the report templates in reports/ (the JSON format of docs/report-templates.md).

A template is described by its data (one SELECT, its columns, its scope and order) and its printed
columns; the layout every listing shares is built here: the company name and address, the title line
(P3) and the period text (P4) at the top of every page, the column captions, department groups with
their totals, the grand totals, the signatories P21..P27 on the reports that are signed, and the print
date and "Page n of m" at the foot of every page.
"""

import json
import os

PARAMETERS = [
    "CompanyName", "CompanyAddress", "TitleLine", "PeriodText", "PayrollDate", "ContactNumber", "EmployerSSS",
    "EmployerPagibig", "Switch", "Section", "Employee", "Status", "Department", "ReportGroup", "DateFrom", "DateTo",
    "PayrollFile", "TIN", "SSSNumber", "PagibigNumber", "Signatory1", "Signatory2", "Signatory3", "Signatory4",
    "Signatory5", "Signatory6", "Signatory7", "RemittanceMode", "Signatory9", "Company",
]
# The values after P30 are printed only: no procedure, select or scope filter reads them. A template that
# prints one names them too.
PRINTED = ["EmployerPhilHealth"]
EMPLOYER_PHILHEALTH = 31

PAGES = {
    # size, orientation -> (size name, landscape, printable width with 24-point margins)
    "letter": ("Letter", False), "letter-wide": ("Letter", True),
    "legal": ("Legal", False), "legal-wide": ("Legal", True),
    "folio": ("Folio", False), "folio-wide": ("Folio", True),
    "a4": ("A4", False),
}
SIZES = {"Letter": (612, 792), "Legal": (612, 1008), "Folio": (612, 936), "A4": (595, 842)}
MARGIN = 24

# The employee columns every listing returns (scope, groups and order read them).
EMP = ("e.Empnum, e.EmployeeName, e.SortName, e.DepartmentCode, e.DepartmentName, e.SectionCode, "
       "e.EmployeeStatusCode, e.ReportGroupCode, e.CompanyCode, e.IsCash")
EMP_COLUMNS = ["Empnum", "EmployeeName", "SortName", "DepartmentCode", "DepartmentName", "SectionCode",
               "EmployeeStatusCode", "ReportGroupCode", "CompanyCode", "IsCash:n"]
# The selected company on a multi-company site; every row on a single-company site.
COMPANY = "(CAST(:CompanyCode AS TEXT) = '' OR e.CompanyCode = :CompanyCode)"
SCOPE = {"section": "SectionCode", "employee": "Empnum", "status": "EmployeeStatusCode",
         "department": "DepartmentCode", "group": "ReportGroupCode"}
# The reports of a period also follow the salary remittance mode (P28: the employee's cash flag).
PERIOD_SCOPE = dict(SCOPE, remittance="IsCash")
A2Z = ["SortName", "Empnum"]
DEPT = ["DepartmentName", "DepartmentCode", "SortName", "Empnum"]


def ym(date_name):
    """The year and month of a bound date as one number yyyymm (dates are compared as ISO texts)."""
    text = "CAST(:%s AS TEXT)" % date_name
    return "(CAST(SUBSTR(%s, 1, 4) AS INTEGER) * 100 + CAST(SUBSTR(%s, 6, 2) AS INTEGER))" % (text, text)


def year_of(date_name):
    return "CAST(SUBSTR(CAST(:%s AS TEXT), 1, 4) AS INTEGER)" % date_name


def on_employee(inner, fields, where="", with_code=False):
    """Rows of `inner` (keyed by Empnum, alias a) with the employee columns of vwEmployeeInfo; with_code:
    the pay code a.Code's build-file row as b."""
    code = " LEFT JOIN tbpBuildPayroll b ON b.Code = a.Code" if with_code else ""
    sql = "SELECT %s, %s FROM (%s) a JOIN vwEmployeeInfo e ON e.Empnum = a.Empnum%s WHERE %s" % (
        EMP, fields, inner, code, COMPANY)
    if where:
        sql += " AND " + where
    return sql


def text_item(text, x, y, w, h=10, **kw):
    it = {"text": text, "x": x, "y": y, "w": w, "h": h}
    it.update(kw)
    return it


def field_item(field, x, y, w, h=10, **kw):
    it = {"field": field, "x": x, "y": y, "w": w, "h": h}
    it.update(kw)
    return it


def line_item(x, y, w, h=0):
    return {"line": True, "x": x, "y": y, "w": w, "h": h}


class Col:
    """A printed column: caption, the row's field (None: an empty column), width, kind
    ("text", "amount", "number", "date", "blank"), whether its group and report totals print."""

    def __init__(self, caption, field, width, kind="text", total=None, fmt=None, suppress=False):
        self.caption, self.field, self.width, self.kind = caption, field, width, kind
        self.total = (kind == "amount") if total is None else total
        self.fmt = fmt
        self.suppress = suppress

    def fmt_of(self):
        if self.fmt:
            return self.fmt
        return {"amount": "#,##0.00", "number": "#,##0", "date": "MM/dd/yyyy"}.get(self.kind)

    def align(self):
        return "right" if self.kind in ("amount", "number") else "left"


def page_setup(page, font):
    name, landscape = PAGES[page]
    w, h = SIZES[name]
    if landscape:
        w, h = h, w
    return ({"size": name, "orientation": "landscape" if landscape else "portrait",
             "margins": [MARGIN, MARGIN, MARGIN, MARGIN], "font": {"family": "DejaVu Sans", "size": font}},
            w - 2 * MARGIN)


def title_items(width, y=0, extra_lines=()):
    """Company name, address, title line and period text, centred; returns (items, height)."""
    items = [
        {"document": "CompanyName", "x": 0, "y": y, "w": width, "h": 13, "align": "center",
         "font": {"size": 10, "bold": True}},
        {"document": "CompanyAddress", "x": 0, "y": y + 13, "w": width, "h": 10, "align": "center"},
        {"param": 3, "x": 0, "y": y + 25, "w": width, "h": 11, "align": "center", "font": {"size": 8.5, "bold": True}},
        {"param": 4, "x": 0, "y": y + 37, "w": width, "h": 10, "align": "center"},
    ]
    y += 49
    for extra in extra_lines:
        for it in extra:
            it = dict(it)
            it["y"] = y + it.get("y", 0)
            items.append(it)
        y += 11
    return items, y


def signatories(width, y):
    """P21..P24 with their captions, then P25..P27, each printed only when it is set."""
    items = []
    slot = width / 4.0
    caps = ["Prepared by:", "Checked by:", "Certified correct:", "Approved by:"]
    for i, cap in enumerate(caps):
        x = round(i * slot)
        w = round(slot - 16)
        p = 21 + i
        items += [text_item(cap, x, y, w, visibleWhen={"param": p}),
                  line_item(x, y + 23, w), 
                  {"param": p, "x": x, "y": y + 24, "w": w, "h": 10, "align": "center", "font": {"bold": True},
                   "visibleWhen": {"param": p}}]
        items[-2]["visibleWhen"] = {"param": p}
    for i in range(3):
        x = round(i * slot)
        w = round(slot - 16)
        p = 25 + i
        items += [dict(line_item(x, y + 61, w), visibleWhen={"param": p}),
                  {"param": p, "x": x, "y": y + 62, "w": w, "h": 10, "align": "center", "font": {"bold": True},
                   "visibleWhen": {"param": p}}]
    return items, 76


def page_footer(width):
    return {"height": 16, "items": [
        {"printDate": "MM/dd/yyyy", "x": 0, "y": 4, "w": 150, "h": 10},
        {"page": "Page {n} of {m}", "x": width - 150, "y": 4, "w": 150, "h": 10, "align": "right"},
    ]}


def columns_of(names):
    out = []
    for n in names:
        name, _, kind = n.partition(":")
        c = {"name": name}
        if kind:
            c["type"] = {"a": "amount", "n": "number", "d": "date", "a4": "amount"}[kind]
            if kind == "a4":
                c["scale"] = 4
        out.append(c)
    return out


def positions(cols, width):
    """x of each column; the columns are stretched to the printable width."""
    total = sum(c.width for c in cols)
    scale = width / float(total) if total else 1
    xs, x = [], 0.0
    for c in cols:
        xs.append((round(x), round(c.width * scale)))
        x += c.width * scale
    return xs


def totals_items(cols, xs, over, label, count_field, y=4):
    items = [text_item(label, 0, y, max(xs[0][1] + xs[1][1] if len(xs) > 1 else xs[0][1], 60),
                       font={"bold": True})]
    first_total = None
    for c, (x, w) in zip(cols, xs):
        if c.total and c.field:
            if first_total is None:
                first_total = x
            items.append({"total": c.field, "func": "sum", "over": over, "x": x, "y": y, "w": w, "h": 10,
                          "align": "right", "format": c.fmt_of() or "#,##0.00", "font": {"bold": True}})
    if count_field:
        # The number of rows, right of the label, when there is room before the first sum.
        cx = xs[1][0] if len(xs) > 2 else 0
        items.append({"total": count_field, "func": "count", "over": over, "x": cx, "y": y + 11, "w": 150, "h": 10,
                      "font": {"italic": True}})
        items.append(text_item("employee(s)" if count_field == "Empnum" else "row(s)", cx + 30, y + 11, 100,
                               font={"italic": True}))
    return items


def listing(cols, select, columns, order, page="letter", font=7, group=None, signed=False, totals=True,
            count="Empnum", scope=None, procedure=None, header_lines=(), summary=False, detail_height=11,
            groups_extra=None, report_footer_items=None, group_footer_label="DEPARTMENT TOTAL",
            report_total_label="GRAND TOTAL"):
    """The shared listing layout. group: None, "dept" (departments in the tree) or a dict
    {"by", "label", "caption"}; summary: the detail rows are not printed, only the group totals."""
    setup, width = page_setup(page, font)
    xs = positions(cols, width)
    head, y = title_items(width, 0, header_lines)
    head.append(line_item(0, y + 1, width))
    for c, (x, w) in zip(cols, xs):
        head.append(text_item(c.caption, x, y + 4, w, h=10, align=c.align(), font={"bold": True}))
    head.append(line_item(0, y + 17, width))
    page_header = {"height": y + 20, "items": head}

    detail_items = []
    for c, (x, w) in zip(cols, xs):
        if c.kind == "blank":
            detail_items.append(line_item(x + 4, detail_height - 1, w - 8))
            continue
        if not c.field:
            continue
        it = field_item(c.field, x, 1, w, align=c.align())
        f = c.fmt_of()
        if f:
            it["format"] = f
        if c.suppress:
            it["suppressZero"] = True
        detail_items.append(it)
    detail = {"height": 0 if summary else detail_height, "items": [] if summary else detail_items}

    groups = []
    if group:
        g = {"by": "DepartmentCode", "label": "DepartmentName", "caption": "DepartmentName"} if group == "dept" else group
        header_items = [field_item(g.get("caption", g["label"]), 0, 2, width, font={"bold": True})]
        footer_items = []
        if totals:
            footer_items = [line_item(0, 1, width)] + totals_items(
                cols, xs, "group", g.get("footer", group_footer_label), count)
        entry = {"by": g["by"], "label": g["label"], "tree": True}
        if summary:
            # One line per group: its name and its totals.
            sums = totals_items(cols, xs, "group", "", None, y=2)[1:]
            entry["footer"] = {"height": 14, "items": [field_item(g.get("caption", g["label"]), 0, 2,
                                                                  xs[0][1] + (xs[1][1] if len(xs) > 1 else 0))] + sums}
        else:
            entry["header"] = {"height": 14, "items": header_items}
            if footer_items:
                entry["footer"] = {"height": 30 if count else 18, "items": footer_items}
        if g.get("newPage"):
            entry["newPage"] = True
        groups.append(entry)
    if groups_extra:
        groups += groups_extra

    footer_items = []
    fy = 0
    if totals:
        footer_items = [line_item(0, 1, width)] + totals_items(cols, xs, "report", report_total_label, count)
        fy = 32
    if report_footer_items:
        for it in report_footer_items:
            it = dict(it)
            it["y"] = it["y"] + fy
            footer_items.append(it)
        fy += max(i["y"] + i.get("h", 10) for i in report_footer_items) + 4
    if signed:
        sig, h = signatories(width, fy + 16)
        footer_items += sig
        fy += 16 + h
    source = {"select": select, "columns": columns_of(columns), "scope": scope if scope is not None else SCOPE,
              "orderBy": order}
    if procedure:
        source = {"procedure": procedure, **source}
    bands = {"pageHeader": page_header, "detail": detail, "pageFooter": page_footer(width)}
    if footer_items:
        bands["reportFooter"] = {"height": fy, "items": footer_items}
    return {"format": 1, "page": setup, "parameters": PARAMETERS, "source": source, "groups": groups,
            "bands": bands}


def form(select, columns, order, body, body_height, page="letter", font=7.5, scope=None, group_by="Empnum",
         label="EmployeeName", title=True):
    """One printed form per row (certificates, BIR forms, slips): the detail band holds the form; each
    employee starts a new page."""
    setup, width = page_setup(page, font)
    items = []
    y = 0
    if title:
        items, y = title_items(width)
    for it in body:
        it = dict(it)
        it["y"] = it["y"] + y
        items.append(it)
    source = {"select": select, "columns": columns_of(columns), "scope": scope if scope is not None else SCOPE,
              "orderBy": order}
    return {"format": 1, "page": setup, "parameters": PARAMETERS, "source": source,
            "groups": [{"by": group_by, "label": label, "tree": True, "newPage": True}],
            "bands": {"detail": {"height": y + body_height, "items": items}, "pageFooter": page_footer(width)}}


def printed_values_used(node):
    """The highest printed-only value (from 31) that an item or band of the template shows by, 30 if none."""
    if isinstance(node, dict):
        own = node.get("param") if isinstance(node.get("param"), int) else 0
        return max([own, len(PARAMETERS)] + [printed_values_used(v) for v in node.values()])
    if isinstance(node, list):
        return max([len(PARAMETERS)] + [printed_values_used(v) for v in node])
    return len(PARAMETERS)


def write(folder, name, template):
    last = printed_values_used(template.get("bands", {})) if "bands" in template else len(PARAMETERS)
    last = max(last, printed_values_used(template.get("groups", [])))
    if last > len(PARAMETERS):
        template = dict(template, parameters=PARAMETERS + PRINTED[:last - len(PARAMETERS)])
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(template, f, indent=1, ensure_ascii=False)
        f.write("\n")
