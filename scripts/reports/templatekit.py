"""Building blocks of the report templates in reports/ (the JSON format of docs/report-templates.md).

A template is described by its data (one SELECT, its columns, its scope and order) and its printed
columns; the layout every listing shares is built here: the company name and address, the title line
(P3) and the period text (P4) at the top of every page, the column captions, department groups with
their totals, the grand totals, the signatories P21..P27 on the reports that are signed, and the print
date and "Page n of m" at the foot of every page.
"""

import json
import os

import fontwidths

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


def caption_width(caption, size=7, bold=False):
    """The room of a caption that a value follows on its line: its text and a gap."""
    return round(text_width(caption, size, bold) + 4)


def line_item(x, y, w, h=0):
    return {"line": True, "x": x, "y": y, "w": w, "h": h}


# The longest data the columns print (tests/reports/templatefit_test.cpp lays every template out with
# the same): an amount of 10,000,000.00 (and the totals of such rows), a rate of 999,999.99, a count of
# days, hours or minutes of 9,999.99, a count of 99,999; the texts of a fixed form at their longest; and
# for a name or a description, which wraps in its column, its longest word.
LARGEST_AMOUNT = "10,000,000.00"
RATES = {"Rate", "DayRate", "DailyRate", "MonthRate", "BaseRate", "OldRate", "NewRate", "AmountDay", "AmountHour",
         "AmountMinutes", "Minimum"}
QUANTITIES = {"Days", "Hours", "Minutes", "NoOfDays", "WPDays", "WOPDays", "WPHours", "WOPHours", "WPMinutes",
              "WOPMinutes", "SLWP", "SLWOP", "VLWP", "VLWOP", "SickLeft", "SickTaken", "VacationLeft", "VacationTaken",
              "OtherTaken", "SickLeave", "VacationLeave", "PeriodsLeft", "RemainingMonths"}
FIXED_TEXTS = {
    "Empnum": "0000012345", "Code": "9999", "JournalGroup": "9999", "MI": "D.", "TIN": "123-456-789-0000",
    "GSNumber": "34-1234567-8", "PHICNumber": "12-345678901-2", "PagNumber": "1234-5678-9012",
    "PeraaNumber": "1234-5678-9012", "MemberId": "123456789012", "BankAccount": "1234567890123456",
    "AccountNum": "1234567890123456", "CompanyAccount": "1234567890123456", "ZIPCode": "4000",
    "MobileNum": "0917-123-4567", "RefNum": "REF-2026-000123", "ORNumber": "OR-2026-0001234",
    "HospNum": "HN-2026-0001234", "EncodedBy": "CLERK00001", "RemittanceDate": "09/30/2026",
    "PeriodFrom": "01/01", "PeriodTo": "12/31", "EmployedFrom": "01/01/2026", "EmployedTo": "12/31/2026",
    "TimeStart": "12:59 PM", "TimeEnd": "12:59 PM", "MonthText": "September 2026", "MonthName": "September",
    "DayText": "Wednesday", "PeriodName": "September 2026", "CopyName": "COMPANY COPY", "IsMwe": "YES", "TaxStatus": "MWE", "LoanType": "S",
    "Posted": "A", "HalfName": "Second Half"}
LONGEST_WORD = "CRUZ-MACAPAGAL"
PAD = 1.5  # points kept free at each side of a column's texts, so that neighbours never touch
HEADING_GAP = 6  # points between two column captions on a line: wider than a word's space, so that
                 # the captions of two columns never read as one heading
SMALLEST_FONT = 6


def largest_amount(field):
    if field == "Percentage":
        return "100.00"
    if field in RATES:
        return "999,999.99"
    if field in QUANTITIES:
        return "9,999.99"
    return LARGEST_AMOUNT


def text_width(text, size, bold=False, italic=False):
    return fontwidths.width(text, size, bold, italic)


class Col:
    """A printed column: caption, the row's field (None: an empty column), width, kind
    ("text", "amount", "number", "date", "blank"), whether its group and report totals print."""

    def __init__(self, caption, field, width, kind="text", total=None, fmt=None, suppress=False):
        self.caption, self.field, self.width, self.kind = caption, field, width, kind
        self.total = (kind == "amount") if total is None else total
        self.fmt = fmt
        self.suppress = suppress
        # The caption on one line (a listing of two-line rows): its captions stand on the lines of
        # their figures, each over its own.
        self.one_line_caption = False

    def fmt_of(self):
        if self.fmt:
            return self.fmt
        return {"amount": "#,##0.00", "number": "#,##0", "date": "MM/dd/yyyy"}.get(self.kind)

    def align(self):
        return "right" if self.kind in ("amount", "number") else "left"

    def longest(self):
        """The longest text the column prints."""
        if self.kind == "amount":
            return largest_amount(self.field)
        if self.kind == "number":
            return "2026" if (self.fmt == "0" or (self.field or "").endswith("Year")) else "99,999"
        if self.kind == "date":
            return "09/30/2026"
        return FIXED_TEXTS.get(self.field, LONGEST_WORD)

    def wraps(self):
        """A name or a description: it wraps in its column."""
        return self.kind == "text" and self.field is not None and self.field not in FIXED_TEXTS

    def least(self, font):
        """The narrowest the column may be at `font`: room for its longest text (bold where its totals
        print) and for the longest word of its caption."""
        if self.kind == "blank" or not self.field:
            need = 30 if self.kind == "blank" else 0
        else:
            need = text_width(self.longest(), font, self.total and self.kind in ("amount", "number"))
        for word in (self.caption or "").split():
            need = max(need, text_width(word, font, True))
        if self.one_line_caption and self.caption:
            # The whole caption, and the gap that keeps it apart from its neighbour's.
            need = max(need, text_width(self.caption, font, True) + HEADING_GAP - 2 * PAD)
        # With a point to spare for the rounding of the columns' places to whole points.
        return need + 2 * PAD + 1.5

    def prints_figures(self):
        return self.align() == "right" and self.field is not None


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
                   "grow": True, "visibleWhen": {"param": p}}]
        items[-2]["visibleWhen"] = {"param": p}
    for i in range(3):
        x = round(i * slot)
        w = round(slot - 16)
        p = 25 + i
        items += [dict(line_item(x, y + 61, w), visibleWhen={"param": p}),
                  {"param": p, "x": x, "y": y + 62, "w": w, "h": 10, "align": "center", "font": {"bold": True},
                   "grow": True, "visibleWhen": {"param": p}}]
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


def leads(cols):
    """The room kept free at the left of each column's texts: PAD, or HEADING_GAP less the neighbour's PAD
    where a text starts beside the figures of the column before it. Figures end at their column's right
    and a text starts at its column's left, so the two always stand that far apart ("-1,428.00   SYSTEM",
    never "-1,428.00 SYSTEM"), as far as two captions do."""
    out = []
    for i, c in enumerate(cols):
        prints = c.kind != "blank" and (c.field is not None or bool(c.caption))
        beside_figures = i > 0 and cols[i - 1].prints_figures() and c.align() == "left" and prints
        out.append(HEADING_GAP - PAD if beside_figures else PAD)
    return out


def positions(cols, width, font=None):
    """x and width of each column: the designed widths stretched to the printable width, then each column
    given at least the room its longest text needs at `font` (taken from the columns that have more);
    None when the columns cannot all have it."""
    total = sum(c.width for c in cols)
    scale = width / float(total) if total else 1
    ws = [c.width * scale for c in cols]
    if font is not None:
        least = [c.least(font) + lead - PAD for c, lead in zip(cols, leads(cols))]
        if sum(least) > width:
            return None
        for _ in range(len(cols)):
            short = sum(max(0.0, m - w) for w, m in zip(ws, least))
            if short < 0.01:
                break
            spare = sum(max(0.0, w - m) for w, m in zip(ws, least))
            ws = [max(w, m) if w < m else w - (w - m) * short / spare for w, m in zip(ws, least)]
    xs, x = [], 0.0
    for w in ws:
        left = round(x)
        x += w
        xs.append((left, round(x) - left))
    return xs


def fitted(cols, width, font):
    """The font (the designed one, else the largest smaller one of at least 6 points in steps of half a
    point) at which every column has the room its longest text needs, and the columns' places."""
    size = font
    while size >= SMALLEST_FONT:
        xs = positions(cols, width, size)
        if xs is not None:
            return size, xs
        size -= 0.5
    raise ValueError("the columns %s do not fit in %d points at %s points"
                     % ([c.caption for c in cols], width, SMALLEST_FONT))


def cell(x, w, lead=PAD):
    """The box of a column's text: the column less its padding (`lead` at its left, see leads())."""
    return x + lead, w - lead - PAD


def cells(cols, xs):
    """The boxes of the texts of a line of columns placed at `xs`."""
    return [cell(x, w, lead) for (x, w), lead in zip(xs, leads(cols))]


def split_caption(caption, font):
    """A caption of several words in two lines, split where the lines are most even."""
    words = caption.split()
    best = None
    for i in range(1, len(words)):
        a, b = " ".join(words[:i]), " ".join(words[i:])
        wide = max(text_width(a, font, True), text_width(b, font, True))
        if best is None or wide < best[0]:
            best = (wide, [a, b])
    return best[1]


def caption_lines(caption, w, font):
    """The caption in one line when it fits its column, else in two, split where the lines are most even."""
    if not caption or text_width(caption, font, True) <= w - 2 * PAD or len(caption.split()) < 2:
        return [caption]
    return split_caption(caption, font)


def spaced_captions(row, row_xs, font):
    """The caption lines of a line of columns and the shift of each caption to the right (a text
    column's caption beside an amount's), such that on every line two neighbouring captions stand at
    least HEADING_GAP apart: a text column's caption moves right within its column where it has the
    room, else the caption of several words that a neighbour comes too close to is printed on two lines."""
    boxes = cells(row, row_xs)
    lines = [[c.caption] if c.one_line_caption else caption_lines(c.caption, cw + 2 * PAD, font)
             for c, (cx, cw) in zip(row, boxes)]
    shift = [0.0] * len(row)
    settled = set()
    for _ in range(4 * len(row) + 4):
        rows = max(len(ls) for ls in lines)
        inks = {}  # (slot, column) -> (left, right)
        for j, (c, (cx, cw)) in enumerate(zip(row, boxes)):
            for i, line in enumerate(lines[j]):
                if not line:
                    continue
                tw = text_width(line, font, True)
                left = cx + cw - tw if c.align() == "right" else cx + shift[j]
                inks[(i + rows - len(lines[j]), j)] = (left, left + tw)
        close = None
        for slot in range(rows):
            present = sorted(j for (s, j) in inks if s == slot)
            for a, b in zip(present, present[1:]):
                gap = inks[(slot, b)][0] - inks[(slot, a)][1]
                if gap < HEADING_GAP - 0.01 and (a, b) not in settled:
                    close = (a, b, HEADING_GAP - gap)
                    break
            if close:
                break
        if not close:
            break
        a, b, need = close
        cw = boxes[b][1]
        if row[b].align() == "left" and shift[b] + need + max(text_width(l, font, True) for l in lines[b]) \
                <= cw:
            shift[b] += need
        elif row[b].one_line_caption or row[a].one_line_caption:
            raise ValueError("the captions %r and %r stand %.1f points apart on one line"
                             % (row[a].caption, row[b].caption, HEADING_GAP - need))
        elif len(lines[b]) == 1 and len(lines[b][0].split()) > 1:
            lines[b] = split_caption(lines[b][0], font)
        elif len(lines[a]) == 1 and len(lines[a][0].split()) > 1:
            lines[a] = split_caption(lines[a][0], font)
        else:
            settled.add((a, b))
    return lines, shift


def before_totals(cols, xs):
    """The width of the columns before the first one whose totals print (all of them when none does)."""
    for c, (x, w) in zip(cols, xs):
        if c.total and c.field:
            return x
    return xs[-1][0] + xs[-1][1]


def totals_items(cols, xs, over, label, count_field, y=4):
    items = [text_item(label, 0, y, max(min(before_totals(cols, xs), xs[0][1] + (xs[1][1] if len(xs) > 1 else 0)), 60),
                       font={"bold": True})]
    first_total = None
    for c, (x, w), (tx, tw) in zip(cols, xs, cells(cols, xs)):
        if c.total and c.field:
            if first_total is None:
                first_total = x
            items.append({"total": c.field, "func": "sum", "over": over, "x": tx, "y": y, "w": tw, "h": 10,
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
            report_total_label="GRAND TOTAL", second=None):
    """The shared listing layout. group: None, "dept" (departments in the tree) or a dict
    {"by", "label", "caption"}; summary: the detail rows are not printed, only the group totals; second: the
    columns of a second line of each row, for a listing of more columns than one line holds (the columns
    that wrap belong there, on the row's last line)."""
    _, width = page_setup(page, font)
    lines_of_row = [cols] + ([second] if second else [])
    if second:
        # Two lines to a row: the captions of each line on a line of their own, so that each stands
        # where its figures stand, on the row's first line or its second.
        for c in cols + second:
            c.one_line_caption = True
    font = min(fitted(row, width, font)[0] for row in lines_of_row)
    places = [positions(row, width, font) or positions(row, width) for row in lines_of_row]
    xs = places[0]
    setup, width = page_setup(page, font)
    head, y = title_items(width, 0, header_lines)
    head.append(line_item(0, y + 1, width))
    for row, row_xs in zip(lines_of_row, places):
        captions, shifts = spaced_captions(row, row_xs, font)
        rows = max(len(lines) for lines in captions)
        for c, (cx, cw), lines, shift in zip(row, cells(row, row_xs), captions, shifts):
            for i, line in enumerate(lines):
                head.append(text_item(line, cx + shift, y + 4 + 9 * (i + rows - len(lines)), cw - shift, h=10,
                                      align=c.align(), font={"bold": True}))
        y += 9 * rows
    y -= 9
    head.append(line_item(0, y + 17, width))
    page_header = {"height": y + 20, "items": head}

    detail_items = []
    for line, (row, row_xs) in enumerate(zip(lines_of_row, places)):
        for c, (x, w), (cx, cw) in zip(row, row_xs, cells(row, row_xs)):
            if c.kind == "blank":
                detail_items.append(line_item(x + 4, detail_height - 1, w - 8))
                continue
            if not c.field:
                continue
            it = field_item(c.field, cx, 1 + 11 * line, cw, align=c.align())
            if c.wraps():
                it["grow"] = True
            f = c.fmt_of()
            if f:
                it["format"] = f
            if c.suppress:
                it["suppressZero"] = True
            detail_items.append(it)
    extra = 11 * (len(lines_of_row) - 1)
    detail = {"height": 0 if summary else detail_height + extra, "items": [] if summary else detail_items}

    def all_totals(over, label, count_field, y=4):
        """The totals of every line of the row, the label on the first, the count under the last."""
        items = totals_items(cols, xs, over, label, None, y)
        for line, (row, row_xs) in enumerate(zip(lines_of_row[1:], places[1:]), start=1):
            items += totals_items(row, row_xs, over, "", None, y + 11 * line)[1:]
        if count_field:
            items += totals_items(cols, xs, over, "", count_field, y + extra)[-2:]
        return items

    groups = []
    if group:
        g = {"by": "DepartmentCode", "label": "DepartmentName", "caption": "DepartmentName"} if group == "dept" else group
        header_items = [field_item(g.get("caption", g["label"]), 0, 2, width, font={"bold": True})]
        footer_items = []
        if totals:
            footer_items = [line_item(0, 1, width)] + all_totals("group", g.get("footer", group_footer_label), count)
        entry = {"by": g["by"], "label": g["label"], "tree": True}
        if summary:
            # One line per group: its name and its totals.
            sums = totals_items(cols, xs, "group", "", None, y=2)[1:]
            cx, cw = cell(0, min(before_totals(cols, xs), xs[0][1] + (xs[1][1] if len(xs) > 1 else 0)))
            entry["footer"] = {"height": 14, "items": [field_item(g.get("caption", g["label"]), cx, 2, cw)] + sums}
        else:
            entry["header"] = {"height": 14, "items": header_items}
            if footer_items:
                entry["footer"] = {"height": (30 if count else 18) + extra, "items": footer_items}
        if g.get("newPage"):
            entry["newPage"] = True
        groups.append(entry)
    if groups_extra:
        groups += groups_extra

    footer_items = []
    fy = 0
    if totals:
        footer_items = [line_item(0, 1, width)] + all_totals("report", report_total_label, count)
        fy = 32 + extra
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


def repeat_group_headings(template):
    """A page that continues a group (a department of a listing) prints the group's heading again."""
    for g in template.get("groups", []):
        if g.get("header"):
            g["repeatHeader"] = True
    return template


def write(folder, name, template):
    template = repeat_group_headings(template)
    last = printed_values_used(template.get("bands", {})) if "bands" in template else len(PARAMETERS)
    last = max(last, printed_values_used(template.get("groups", [])))
    if last > len(PARAMETERS):
        template = dict(template, parameters=PARAMETERS + PRINTED[:last - len(PARAMETERS)])
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(template, f, indent=1, ensure_ascii=False)
        f.write("\n")


def printable_width(page):
    w, h = SIZES[page["size"]]
    if page.get("orientation") == "landscape":
        w, h = h, w
    margins = page.get("margins", [36, 36, 36, 36])
    return w - margins[0] - margins[2]


def bands_of(template):
    """Every band of a template: its own bands and its groups' headers and footers."""
    out = list(template["bands"].values())
    for g in template.get("groups", []):
        out += [g[k] for k in ("header", "footer") if k in g]
    return out


def refit_listing(template):
    """A listing made by hand, fitted as listing() fits its columns: each column of the detail band given
    the room its longest text needs at the template's font, the captions and totals standing at a
    column's place moving with it, names and descriptions wrapping."""
    types = {c["name"]: c.get("type", "text") for c in template["source"]["columns"]}
    font = template["page"]["font"]["size"]
    detail = sorted([it for it in template["bands"]["detail"]["items"] if "field" in it], key=lambda it: it["x"])
    items = [it for band in bands_of(template) for it in band.get("items", [])]
    captions = {(it["x"], it["w"]): it["text"] for it in template["bands"]["pageHeader"]["items"] if "text" in it}
    totals = {it["total"] for it in items if "total" in it}
    kinds = [{"amount": "amount", "number": "number", "date": "date"}.get(types.get(it["field"]), "text") for it in detail]
    lead = leads([Col("", it["field"], 0, kind) for it, kind in zip(detail, kinds)])
    # The columns' bounds: where the next column's text starts less its lead (no gap in a listing made by
    # hand: the middle of the two), so that fitting a fitted listing changes nothing.
    left = 0 if detail[0]["x"] <= PAD + 0.01 else detail[0]["x"]
    span = printable_width(template["page"]) - left

    def bound(a, b, lead_b):
        gap = b["x"] - (a["x"] + a["w"])
        return b["x"] - lead_b if gap >= PAD + lead_b - 0.01 else (a["x"] + a["w"] + b["x"]) / 2.0

    bounds = [left] + [bound(a, b, lb) for a, b, lb in zip(detail, detail[1:], lead[1:])] + [left + span]
    cols = []
    for it, kind, a, b in zip(detail, kinds, bounds, bounds[1:]):
        cols.append(Col(captions.get((it["x"], it["w"]), ""), it["field"], b - a, kind,
                        total=it["field"] in totals))
    if all(c.width >= c.least(font) - 1 for c in cols):
        xs = [(a - left, b - a) for a, b in zip(bounds, bounds[1:])]
    else:
        xs = positions(cols, span, font)
    if xs is None:
        raise ValueError("%s: the columns do not fit at %s points" % (template.get("name", "a listing"), font))
    moved = {}
    for it, (x, w), lead_of in zip(detail, xs, leads(cols)):
        moved[(it["x"], it["w"])] = cell(left + x, w, lead_of)
    for it in items:
        key = (it.get("x"), it.get("w"))
        if key in moved and not it.get("line"):
            it["x"], it["w"] = moved[key]
    for it, c in zip(detail, cols):
        if c.wraps():
            it["grow"] = True
    return template


SIGNATORIES = {21, 22, 23, 24, 25, 26, 27, 29}


def wrap_long_texts(template):
    """Names, descriptions, addresses and signatories wrap in their boxes wherever a band can grow (not
    in the page header and footer, whose height is fixed)."""
    types = {c["name"]: c.get("type", "text") for c in template["source"].get("columns", [])}
    signed = template.get("parameters", [])[:1] == PARAMETERS[:1]
    fixed_bands = [template["bands"].get("pageHeader"), template["bands"].get("pageFooter")]
    for band in bands_of(template):
        if any(band is b for b in fixed_bands):
            continue
        for it in band.get("items", []):
            if it.get("line") or it.get("box") or it.get("total"):
                continue
            field = it.get("field")
            long_field = field is not None and types.get(field, "text") == "text" and field not in FIXED_TEXTS
            signatory = signed and it.get("param") in SIGNATORIES
            if long_field or signatory or "document" in it:
                it["grow"] = True
    return template


def wrap_text(text, w, size, bold=False):
    """The text in lines no wider than `w` at `size`, broken at the blanks."""
    lines, current = [], ""
    for word in text.split():
        longer = word if not current else current + " " + word
        if current and text_width(longer, size, bold) > w:
            lines.append(current)
            current = word
        else:
            current = longer
    return lines + ([current] if current else [])
