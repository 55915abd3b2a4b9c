"""Reads a workbook with openpyxl and prints what the spreadsheet tests check, as JSON.

Usage: read_workbook.py WORKBOOK.xlsx

Besides openpyxl's view (sheets, cells with their values and formats, row heights, column widths,
merged areas) it reads the package itself: the defined names as written, the number of cell formats,
and whether every content type override, relationship and part match up, as a spreadsheet program
requires.
"""
import json
import posixpath
import sys
import warnings
import zipfile
from xml.etree import ElementTree

import openpyxl

PACKAGE_NS = "{http://schemas.openxmlformats.org/package/2006/relationships}"
TYPES_NS = "{http://schemas.openxmlformats.org/package/2006/content-types}"
MAIN_NS = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
PROPERTIES_NS = "{http://schemas.openxmlformats.org/officeDocument/2006/extended-properties}"
VALUES_NS = "{http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes}"
RELATIONSHIP_TYPES = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
SPREADSHEET_TYPES = "application/vnd.openxmlformats-officedocument.spreadsheetml."
# The content type a part must have to be read as what its relationship says it is.
CONTENT_TYPES = {
    RELATIONSHIP_TYPES + "officeDocument": SPREADSHEET_TYPES + "sheet.main+xml",
    RELATIONSHIP_TYPES + "worksheet": SPREADSHEET_TYPES + "worksheet+xml",
    RELATIONSHIP_TYPES + "styles": SPREADSHEET_TYPES + "styles+xml",
    RELATIONSHIP_TYPES + "sharedStrings": SPREADSHEET_TYPES + "sharedStrings+xml",
}


def content_types(archive, parts, problems):
    """The content type of every part; a part without one or an override without a part is a problem."""
    types = ElementTree.fromstring(archive.read("[Content_Types].xml"))
    defaults = {d.get("Extension").lower(): d.get("ContentType") for d in types.iter(TYPES_NS + "Default")}
    overrides = {
        o.get("PartName").lstrip("/"): o.get("ContentType") for o in types.iter(TYPES_NS + "Override")
    }
    for part in sorted(set(overrides) - parts):
        problems.append("content type for a missing part: " + part)
    result = {}
    for part in parts:
        content_type = overrides.get(part, defaults.get(part.rsplit(".", 1)[-1].lower()))
        if content_type is None and part != "[Content_Types].xml":
            problems.append("part without content type: " + part)
        result[part] = content_type
    return result


def check_relationships(archive, parts, types, problems):
    for rels in sorted(p for p in parts if p.endswith(".rels")):
        folder = posixpath.dirname(posixpath.dirname(rels))
        source = posixpath.join(folder, posixpath.basename(rels)[: -len(".rels")])
        if source and source not in parts:
            problems.append("relationships of a missing part: " + rels)
        ids = set()
        for relationship in ElementTree.fromstring(archive.read(rels)).iter(PACKAGE_NS + "Relationship"):
            if relationship.get("Id") in ids:
                problems.append("relationship id twice in " + rels + ": " + relationship.get("Id"))
            ids.add(relationship.get("Id"))
            if relationship.get("TargetMode") == "External":
                continue
            target = relationship.get("Target")
            if target.startswith("/"):
                resolved = target.lstrip("/")
            else:
                resolved = posixpath.normpath(posixpath.join(folder, target))
            if resolved not in parts:
                problems.append("relationship to a missing part in " + rels + ": " + target)
            expected = CONTENT_TYPES.get(relationship.get("Type"))
            if expected and types.get(resolved) != expected:
                problems.append("wrong content type for " + resolved + ": " + str(types.get(resolved)))


def check_listed_sheets(archive, sheet_names, problems):
    """The document properties' list of sheets, where there is one, must be the workbook's."""
    properties = ElementTree.fromstring(archive.read("docProps/app.xml"))
    pairs = properties.find(PROPERTIES_NS + "HeadingPairs")
    titles = properties.find(PROPERTIES_NS + "TitlesOfParts")
    if pairs is None or titles is None:
        return
    values = [v.text for v in pairs.iter() if v.tag in (VALUES_NS + "lpstr", VALUES_NS + "i4")]
    count = int(values[values.index("Worksheets") + 1]) if "Worksheets" in values else 0
    listed = [t.text for t in titles.iter(VALUES_NS + "lpstr")][:count]
    if listed != sheet_names:
        problems.append("document properties list other sheets: " + " ".join(listed))


def read_package(path):
    """The package's problems and parts, the number of cell formats, the defined names as written."""
    problems = []
    with zipfile.ZipFile(path) as archive:
        parts = set(name for name in archive.namelist() if not name.endswith("/"))
        check_relationships(archive, parts, content_types(archive, parts, problems), problems)
        styles = ElementTree.fromstring(archive.read("xl/styles.xml"))
        workbook = ElementTree.fromstring(archive.read("xl/workbook.xml"))
        sheet_ids = [s.get("sheetId") for s in workbook.iter(MAIN_NS + "sheet")]
        if len(set(sheet_ids)) != len(sheet_ids):
            problems.append("sheet ids taken twice: " + " ".join(sheet_ids))
        if "docProps/app.xml" in parts:
            check_listed_sheets(archive, [s.get("name") for s in workbook.iter(MAIN_NS + "sheet")], problems)
        # As written: openpyxl takes the sheet out of a print area's reference.
        names = [
            {"name": n.get("name"), "localSheetId": n.get("localSheetId"), "value": n.text}
            for n in workbook.iter(MAIN_NS + "definedName")
        ]
        return {
            "problems": problems,
            "parts": sorted(parts),
            "cellFormatCount": len(list(styles.find(MAIN_NS + "cellXfs"))),
            "definedNames": names,
        }


def side(border_side):
    return border_side.style if border_side is not None else None


def cell_entry(cell):
    value = cell.value
    if hasattr(value, "isoformat"):
        value = value.isoformat()
    border = cell.border
    return {
        "value": value,
        "type": cell.data_type,
        "numberFormat": cell.number_format,
        "bold": bool(cell.font.b),
        "italic": bool(cell.font.i),
        "fill": cell.fill.fill_type,
        "fillColour": cell.fill.fgColor.rgb if cell.fill.fill_type else None,
        "left": side(border.left),
        "right": side(border.right),
        "top": side(border.top),
        "bottom": side(border.bottom),
        "diagonal": side(border.diagonal),
        "diagonalUp": bool(border.diagonalUp),
        "diagonalDown": bool(border.diagonalDown),
    }


def sheet_entry(sheet):
    cells = {}
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is not None or cell.has_style:
                cells[cell.coordinate] = cell_entry(cell)
    return {
        "cells": cells,
        "rowHeights": {str(r): d.height for r, d in sheet.row_dimensions.items() if d.height is not None},
        "columnWidths": [
            {"min": d.min, "max": d.max, "width": d.width}
            for d in sheet.column_dimensions.values()
            if d.customWidth
        ],
        "merged": sorted(str(r) for r in sheet.merged_cells.ranges),
        "selected": bool(sheet.sheet_view.tabSelected),
    }


def main():
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        workbook = openpyxl.load_workbook(sys.argv[1])
    result = read_package(sys.argv[1])
    result.update({
        "warnings": [str(w.message) for w in caught],
        "sheetNames": workbook.sheetnames,
        "activeSheet": workbook.index(workbook.active),
        "sheets": {sheet.title: sheet_entry(sheet) for sheet in workbook.worksheets},
    })
    json.dump(result, sys.stdout, ensure_ascii=False)


main()
