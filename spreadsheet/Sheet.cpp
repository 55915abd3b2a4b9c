/*
 * Reads and edits a worksheet's XML through an index of its rows and cells. Opening checks that
 * both ascend, and the binary searches and insertions rely on that order afterwards. Writes to
 * cells and rows ask isAdded() first: rows up to the last opened one change in the XML, later ones
 * go to AddedRows. A change to an opened row must keep the XML node and its index entry in step.
 * Cells refer to texts and formats by number, which the shared strings and styles hand out.
 * write() finally joins the XML and the added rows into one stream.
 */
#include "spreadsheet/Sheet.h"

#include "spreadsheet/CellText.h"
#include "spreadsheet/Error.h"
#include "spreadsheet/SharedStrings.h"
#include "spreadsheet/Styles.h"
#include "spreadsheet/Xml.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace kovra::spreadsheet {

namespace {
constexpr qsizetype kMaxTextLength = 32767;
constexpr double kMaxRowHeight = 409;
// Stands in the sheet data while the sheet is written, where the added rows go.
constexpr char kAddedRowsMarker[] = "kovra-added-rows";

QByteArray shortestText(double value)
{
    // The fewest digits that read back as the same double, so 0.1 is written as "0.1".
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

// The first of a row's cells at `column` or right of it.
template <typename Cells> auto firstCellFrom(Cells& cells, int column)
{
    // Needs the cells in ascending column order. The result may be end() or a cell further right,
    // so a caller looking for one column checks both.
    return std::lower_bound(cells.begin(), cells.end(), column,
                            [](const auto& entry, int wanted) { return entry.first < wanted; });
}

int formatOf(const pugi::xml_node& cell)
{
    return cell.attribute("s").as_int();
}

void setFormat(pugi::xml_node cell, int format)
{
    // formatOf() reads a missing attribute as 0, so leaving it out says the same.
    if (format == 0)
        cell.remove_attribute("s");
    else
        xml::setAttribute(cell, "s", format);
}

void clearValue(pugi::xml_node cell)
{
    // The old type must go with the old value: a number left under t="s" would be read as a shared
    // string index.
    cell.remove_attribute("t");
    // A cell holds nothing but its value (formula, value or inline text) and extensions.
    for (pugi::xml_node child = cell.first_child(); child;) {
        // Taken before the removal, after which `child` no longer leads to its sibling.
        const pugi::xml_node next = child.next_sibling();
        if (std::strcmp(child.name(), "extLst") != 0)
            cell.remove_child(child);
        child = next;
    }
}

bool holdsValue(const pugi::xml_node& cell)
{
    // A formula counts even without a stored result, for which value() gives an invalid QVariant.
    return cell.child("v") || cell.child("is") || cell.child("f");
}

// What is left of the columns first..last when `deleted`'s columns go and those right of them move
// left; nothing when all of them go.
std::optional<std::pair<int, int>> columnsAfterDeleting(int first, int last, const Range& deleted)
{
    const int width = deleted.columnCount();
    const bool keepsLeft = first < deleted.firstColumn();
    const bool keepsRight = last > deleted.lastColumn();
    if (!keepsLeft && !keepsRight)
        return std::nullopt;
    // An end left of the deletion stays, one right of it moves by the width, and one inside is
    // first pulled to the nearest surviving column. With columns 3 to 4 deleted, 2 to 5 becomes 2
    // to 3, 4 to 6 becomes 3 to 4, 2 to 3 becomes 2 to 2, and 6 to 7 becomes 4 to 5.
    return std::make_pair(keepsLeft ? first : std::max(first, deleted.lastColumn() + 1) - width,
                          keepsRight ? last - width : std::min(last, deleted.firstColumn() - 1));
}

// A side on the rim of the range takes the outer edge, a side between two cells the inside edge:
// in B2:D4, cell C2 takes Top above, InsideHorizontal below and InsideVertical left and right. A
// line between neighbours is thus set on both cells.
CellSides sidesOf(const Range& range, int row, int column, Edges edges)
{
    CellSides sides;
    sides.setFlag(CellSide::Left,
                  edges & (column == range.firstColumn() ? Edge::Left : Edge::InsideVertical));
    sides.setFlag(CellSide::Right,
                  edges & (column == range.lastColumn() ? Edge::Right : Edge::InsideVertical));
    sides.setFlag(CellSide::Top, edges & (row == range.firstRow() ? Edge::Top : Edge::InsideHorizontal));
    sides.setFlag(CellSide::Bottom, edges & (row == range.lastRow() ? Edge::Bottom : Edge::InsideHorizontal));
    sides.setFlag(CellSide::DiagonalDown, edges & Edge::DiagonalDown);
    sides.setFlag(CellSide::DiagonalUp, edges & Edge::DiagonalUp);
    return sides;
}
} // namespace

// Members are built in the order the class declares them, so the worksheet is found before its
// sheetData. The callback holds `this`, which ties the added rows to this object's address, and it
// reads the column formats when called, as they are filled only by index().
Sheet::Sheet(pugi::xml_document& document, Styles& styles, SharedStrings& sharedStrings)
    : m_document(document)
    , m_worksheet(document.child("worksheet"))
    , m_sheetData(m_worksheet.child("sheetData"))
    , m_styles(styles)
    , m_sharedStrings(sharedStrings)
    , m_addedRows(sharedStrings, [this](int column) { return columnFormat(column); })
{
    if (!m_sheetData)
        throw Error(QStringLiteral("ワークシートの形式ではありません"));
    index();
}

void Sheet::index()
{
    int previousRow = 0;
    for (pugi::xml_node rowNode : m_sheetData.children("row")) {
        // A row without a number follows the one before it: after row 4 it is row 5. The number is
        // then written out, since a row inserted later would otherwise change its meaning.
        const int number = rowNode.attribute("r").as_int(previousRow + 1);
        if (number <= previousRow || number > CellRef::kMaxRow)
            throw Error(QStringLiteral("行番号 %1 の位置が正しくありません").arg(number));
        xml::setAttribute(rowNode, "r", number);
        // The span of the row's cells is a hint that cells added or moved would contradict.
        rowNode.remove_attribute("spans");
        // Numbers only rise here, so the end is the right hint, and the map has the same order as
        // the XML.
        Row& entry = m_rows.emplace_hint(m_rows.end(), number, Row{rowNode, {}})->second;
        int previousColumn = 0;
        for (pugi::xml_node cellNode : rowNode.children("c")) {
            const pugi::xml_attribute address = cellNode.attribute("r");
            const CellRef ref =
                address ? CellRef::fromA1(xml::text(address.value())) : CellRef(number, previousColumn + 1);
            // Columns must rise strictly, because firstCellFrom() searches by halves; this refuses
            // a duplicate address as well.
            if (ref.row() != number || ref.column() <= previousColumn)
                throw Error(QStringLiteral("セル %1 の位置が正しくありません").arg(ref.toA1()));
            if (!address)
                xml::setAttribute(cellNode, "r", ref.toA1());
            entry.cells.emplace_back(ref.column(), cellNode);
            previousColumn = ref.column();
        }
        previousRow = number;
    }
    // A sheet without rows leaves 0 here, which makes every row an added one.
    m_lastOpenedRow = previousRow;
    indexColumnFormats();
}

void Sheet::indexColumnFormats()
{
    m_columnFormats.clear();
    for (const pugi::xml_node column : m_worksheet.child("cols").children("col")) {
        // Format 0 is left out, as columnFormat() gives 0 for a column it doesn't find.
        if (const int format = column.attribute("style").as_int())
            m_columnFormats.push_back(
                {column.attribute("min").as_int(), column.attribute("max").as_int(), format});
    }
}

void Sheet::setNumber(const CellRef& ref, double value)
{
    // Checked before the cell is touched, so a refused value leaves the old one in place.
    if (!std::isfinite(value))
        throw Error(QStringLiteral("セル %1 に数値でない値は書けません").arg(ref.toA1()));
    if (isAdded(ref.row())) {
        m_addedRows.setNumber(ref, value);
        return;
    }
    pugi::xml_node node = cell(ref);
    clearValue(node);
    node.append_child("v").text().set(shortestText(value).constData());
}

void Sheet::setText(const CellRef& ref, const QString& text)
{
    // The size counts UTF-16 units, so a character stored as a surrogate pair counts as two.
    if (text.size() > kMaxTextLength)
        throw Error(
            QStringLiteral("セル %1 の文字列が長すぎます (%2 文字まで)").arg(ref.toA1()).arg(kMaxTextLength));
    if (isAdded(ref.row())) {
        if (text.isEmpty())
            m_addedRows.clear(ref);
        else
            m_addedRows.setText(ref, text);
        return;
    }
    if (text.isEmpty()) {
        // Only looked up, not made: emptying a cell that doesn't exist must not create it.
        if (const pugi::xml_node node = existingCell(ref))
            clearValue(node);
        return;
    }
    pugi::xml_node node = cell(ref);
    clearValue(node);
    node.append_attribute("t").set_value("s");
    node.append_child("v").text().set(m_sharedStrings.indexOf(text));
}

QVariant Sheet::value(const CellRef& ref) const
{
    if (isAdded(ref.row()))
        return m_addedRows.value(ref);
    // A missing cell gives a null node, whose attributes and children read as empty, so it falls
    // through to the invalid QVariant.
    const pugi::xml_node node = existingCell(ref);
    const char* type = node.attribute("t").value();
    if (std::strcmp(type, "inlineStr") == 0)
        return node.child("is") ? QVariant(SharedStrings::itemText(node.child("is"))) : QVariant();
    const pugi::xml_text stored = node.child("v").text();
    if (!stored)
        return {};
    if (std::strcmp(type, "s") == 0)
        return m_sharedStrings.text(stored.as_int(-1));
    if (std::strcmp(type, "b") == 0)
        return stored.as_bool();
    // Formula texts, error codes and ISO dates are all returned as text.
    if (std::strcmp(type, "str") == 0 || std::strcmp(type, "e") == 0 || std::strcmp(type, "d") == 0)
        return cell_text::unescaped(xml::text(stored.get()));
    return stored.as_double();
}

int Sheet::lastUsedRow(int column) const
{
    // Added rows lie below all the opened ones, so a hit there is already the last row.
    if (const int added = m_addedRows.lastUsedRow(column))
        return added;
    for (auto row = m_rows.rbegin(); row != m_rows.rend(); ++row) {
        const auto found = firstCellFrom(row->second.cells, column);
        if (found != row->second.cells.end() && found->first == column && holdsValue(found->second))
            return row->first;
    }
    return 0;
}

void Sheet::deleteShiftLeft(const Range& range)
{
    // Both loops below use these bounds. Nothing in between inserts or removes rows, so the
    // iterators stay valid.
    const auto rowsBegin = m_rows.lower_bound(range.firstRow());
    const auto rowsEnd = m_rows.upper_bound(range.lastRow());
    // A formula refers to cells by their place, which this would change under it.
    for (auto row = rowsBegin; row != rowsEnd; ++row) {
        // Starts right of the range: a formula among the cells to delete doesn't stop the
        // deletion.
        for (auto cellEntry = firstCellFrom(row->second.cells, range.lastColumn() + 1);
             cellEntry != row->second.cells.end(); ++cellEntry) {
            if (cellEntry->second.child("f"))
                throw Error(QStringLiteral("数式のあるセル %1 は移動できません")
                                .arg(CellRef(row->first, cellEntry->first).toA1()));
        }
    }
    // Runs before the cells change, as it can still throw.
    deleteShiftLeftInMerges(range);

    const int width = range.columnCount();
    for (auto row = rowsBegin; row != rowsEnd; ++row) {
        auto& cells = row->second.cells;
        const auto deletedEnd = firstCellFrom(cells, range.lastColumn() + 1);
        auto cellEntry = firstCellFrom(cells, range.firstColumn());
        // The XML nodes go while the index still holds their handles; the entries are erased
        // afterwards.
        for (auto deleted = cellEntry; deleted != deletedEnd; ++deleted)
            row->second.node.remove_child(deleted->second);
        cellEntry = cells.erase(cellEntry, deletedEnd);
        // The cells on the right keep their order under their new columns.
        for (; cellEntry != cells.end(); ++cellEntry) {
            // With C:D deleted, the cell in F (6) moves to D (4). Its address in the XML has to
            // follow, or the two would disagree.
            cellEntry->first -= width;
            xml::attribute(cellEntry->second, "r")
                .set_value(CellRef(row->first, cellEntry->first).a1Address().data());
        }
    }
    m_addedRows.eraseColumns(range);
    // A column definition applies to every row, so deleting cells in only some rows must leave it
    // alone.
    if (range.coversWholeColumns())
        deleteShiftLeftInColumns(range);
}

void Sheet::deleteShiftLeftInMerges(const Range& range)
{
    pugi::xml_node merges = m_worksheet.child("mergeCells");
    // Collected first and applied after the loop, so that a throw leaves all areas as they were
    // and no node is removed while the loop stands on it.
    std::vector<std::pair<pugi::xml_node, std::optional<Range>>> changes;
    for (pugi::xml_node merge : merges.children("mergeCell")) {
        const Range merged = Range::fromA1(xml::attributeText(merge, "ref"));
        if (merged.lastColumn() < range.firstColumn() || merged.lastRow() < range.firstRow() ||
            merged.firstRow() > range.lastRow())
            continue;
        // Moving only some rows of an area would tear it: a deletion in rows 3 to 5 refuses an
        // area in rows 4 to 6 unless it lies wholly to the left.
        if (merged.firstRow() < range.firstRow() || merged.lastRow() > range.lastRow())
            throw Error(QStringLiteral("結合セル %1 の一部だけは移動できません").arg(merged.toA1()));
        const auto columns = columnsAfterDeleting(merged.firstColumn(), merged.lastColumn(), range);
        changes.emplace_back(merge,
                             columns ? std::optional<Range>(Range(CellRef(merged.firstRow(), columns->first),
                                                                  CellRef(merged.lastRow(), columns->second)))
                                     : std::nullopt);
    }
    for (const auto& [merge, merged] : changes) {
        // A merged area of one cell is no merged area.
        if (merged && merged->first() != merged->last())
            xml::setAttribute(merge, "ref", merged->toA1());
        else
            merges.remove_child(merge);
    }
    if (!merges)
        return;
    const int count =
        int(std::distance(merges.children("mergeCell").begin(), merges.children("mergeCell").end()));
    // The file format asks for at least one entry in this list, so an empty list is removed.
    if (count == 0)
        m_worksheet.remove_child(merges);
    else
        xml::setAttribute(merges, "count", count);
}

void Sheet::deleteShiftLeftInColumns(const Range& range)
{
    pugi::xml_node columns = m_worksheet.child("cols");
    std::vector<pugi::xml_node> deleted;
    for (pugi::xml_node column : columns.children("col")) {
        const auto kept =
            columnsAfterDeleting(column.attribute("min").as_int(), column.attribute("max").as_int(), range);
        if (!kept) {
            // Removed after the loop, which still needs this node to reach the next one.
            deleted.push_back(column);
            continue;
        }
        xml::setAttribute(column, "min", kept->first);
        xml::setAttribute(column, "max", kept->second);
    }
    for (const pugi::xml_node column : deleted)
        columns.remove_child(column);
    if (columns && !columns.child("col"))
        m_worksheet.remove_child(columns);
    // The indexed formats are copies with the old column numbers; new cells would take their
    // format from the wrong column.
    indexColumnFormats();
}

void Sheet::setBorder(const Range& range, Edges edges, LineStyle style)
{
    for (int rowNumber = range.firstRow(); rowNumber <= range.lastRow(); ++rowNumber) {
        for (int column = range.firstColumn(); column <= range.lastColumn(); ++column) {
            const CellSides sides = sidesOf(range, rowNumber, column, edges);
            // Cells without a chosen side aren't created: an outline around B2:D4 leaves C3 alone.
            if (sides)
                reformat(CellRef(rowNumber, column),
                         [&](int format) { return m_styles.withBorder(format, sides, style); });
        }
    }
}

void Sheet::setSolidFill(const Range& range, Rgb colour)
{
    for (int rowNumber = range.firstRow(); rowNumber <= range.lastRow(); ++rowNumber) {
        for (int column = range.firstColumn(); column <= range.lastColumn(); ++column)
            reformat(CellRef(rowNumber, column),
                     [&](int format) { return m_styles.withSolidFill(format, colour); });
    }
}

template <typename NewFormat> void Sheet::reformat(const CellRef& ref, NewFormat newFormat)
{
    if (isAdded(ref.row())) {
        m_addedRows.reformat(ref, newFormat);
        return;
    }
    pugi::xml_node node = cell(ref);
    // The new format is derived from the current one. A cell created just now has already taken
    // its row's or column's format, so that is what the change builds on.
    setFormat(node, newFormat(formatOf(node)));
}

void Sheet::setRowHeight(int firstRow, int lastRow, double points)
{
    // Written as a negation so that NaN, which fails both comparisons, is refused too.
    if (!(points >= 0 && points <= kMaxRowHeight))
        throw Error(QStringLiteral("行の高さは0から%1ポイントまでです: %2").arg(kMaxRowHeight).arg(points));
    // Range serves only to put the two rows in order; column 1 is a filler.
    const Range rows(CellRef(firstRow, 1), CellRef(lastRow, 1));
    for (int number = rows.firstRow(); number <= rows.lastRow(); ++number) {
        if (isAdded(number)) {
            m_addedRows.setHeight(number, points);
            continue;
        }
        pugi::xml_node node = row(number).node;
        xml::attribute(node, "ht").set_value(shortestText(points).constData());
        xml::attribute(node, "customHeight").set_value("1");
    }
}

double Sheet::columnWidth(int column) const
{
    for (const pugi::xml_node definition : m_worksheet.child("cols").children("col")) {
        // A definition that covers the column but states no width is passed over, which leads to
        // the default below.
        if (definition.attribute("min").as_int() <= column &&
            column <= definition.attribute("max").as_int() && definition.attribute("width"))
            return definition.attribute("width").as_double();
    }
    constexpr double kDefaultWidth = 8.43;
    return m_worksheet.child("sheetFormatPr").attribute("defaultColWidth").as_double(kDefaultWidth);
}

void Sheet::setSelected(bool selected)
{
    // Only the first view is used. Without one nothing is stored, and isSelected() stays false.
    pugi::xml_node view = m_worksheet.child("sheetViews").child("sheetView");
    // Removed first, so that selecting twice doesn't leave two attributes.
    view.remove_attribute("tabSelected");
    if (selected && view)
        view.append_attribute("tabSelected").set_value("1");
}

bool Sheet::isSelected() const
{
    return m_worksheet.child("sheetViews").child("sheetView").attribute("tabSelected").as_bool();
}

void Sheet::updateDimension()
{
    pugi::xml_node dimension = m_worksheet.child("dimension");
    if (!dimension)
        return;
    // Row 0 means that no cell was found yet. The columns start at the opposite ends, so the first
    // call of `include` sets both.
    int firstRow = 0;
    int lastRow = 0;
    int firstColumn = CellRef::kMaxColumn;
    int lastColumn = 1;
    const auto include = [&](int first, int last, int left, int right) {
        // Relies on calls from top to bottom: the first gives the first row, the latest the last.
        // Cells in B2:D2 and A5:C5 make A2:D5.
        if (firstRow == 0)
            firstRow = first;
        lastRow = last;
        firstColumn = std::min(firstColumn, left);
        lastColumn = std::max(lastColumn, right);
    };
    for (const auto& [number, entry] : m_rows) {
        // Rows without cells, such as one that has only a height, don't widen the area.
        if (!entry.cells.empty())
            include(number, number, entry.cells.front().first, entry.cells.back().first);
    }
    if (const std::optional<Range> added = m_addedRows.usedArea())
        include(added->firstRow(), added->lastRow(), added->firstColumn(), added->lastColumn());
    xml::setAttribute(dimension, "ref",
                      firstRow == 0
                          ? QStringLiteral("A1")
                          : Range(CellRef(firstRow, firstColumn), CellRef(lastRow, lastColumn)).toA1());
}

Sheet::Row& Sheet::row(int number)
{
    const auto next = m_rows.lower_bound(number);
    if (next != m_rows.end() && next->first == number)
        return next->second;
    // Placed before the next higher row, so the XML keeps the ascending order that index() demands
    // on opening.
    pugi::xml_node node = next == m_rows.end() ? m_sheetData.append_child("row")
                                               : m_sheetData.insert_child_before("row", next->second.node);
    node.append_attribute("r").set_value(number);
    return m_rows.emplace_hint(next, number, Row{node, {}})->second;
}

pugi::xml_node Sheet::cell(const CellRef& ref)
{
    Row& entry = row(ref.row());
    const auto next = firstCellFrom(entry.cells, ref.column());
    if (next != entry.cells.end() && next->first == ref.column())
        return next->second;
    pugi::xml_node node = next == entry.cells.end() ? entry.node.append_child("c")
                                                    : entry.node.insert_child_before("c", next->second);
    node.append_attribute("r").set_value(ref.a1Address().data());
    setFormat(node, formatForNewCell(entry, ref.column()));
    // Goes in at the same place as the node. Entries to the right shift in the vector, so
    // iterators into this row don't outlast the call.
    entry.cells.emplace(next, ref.column(), node);
    return node;
}

pugi::xml_node Sheet::existingCell(const CellRef& ref) const
{
    const auto row = m_rows.find(ref.row());
    if (row == m_rows.end())
        return {};
    const auto found = firstCellFrom(row->second.cells, ref.column());
    return found == row->second.cells.end() || found->first != ref.column() ? pugi::xml_node()
                                                                            : found->second;
}

int Sheet::formatForNewCell(const Row& entry, int column) const
{
    // A row's format counts only where it is flagged as custom; it then wins over the column's,
    // even when it is 0.
    if (entry.node.attribute("customFormat").as_bool())
        return entry.node.attribute("s").as_int();
    return columnFormat(column);
}

int Sheet::columnFormat(int column) const
{
    for (const ColumnFormat& columns : m_columnFormats) {
        if (columns.first <= column && column <= columns.last)
            return columns.format;
    }
    return 0;
}

bool Sheet::write(QIODevice& device)
{
    if (m_addedRows.empty())
        return xml::save(m_document, device);
    // As the last child of sheetData the marker puts the added rows after the opened ones. It also
    // has an otherwise empty sheetData saved with a start and an end tag, between which the rows
    // fit.
    pugi::xml_node marker = m_sheetData.append_child(pugi::node_pi);
    marker.set_name(kAddedRowsMarker);
    const QByteArray saved = xml::saved(m_document);
    // Taken out again at once, so that a later save of the document doesn't contain it.
    m_sheetData.remove_child(marker);
    const QByteArray markerText = QByteArray("<?") + kAddedRowsMarker + "?>";
    const qsizetype at = saved.indexOf(markerText);

    // Passes the XML before the marker and the XML after it; the marker itself is left out. Both
    // views point into `saved`, which must live until the call returns.
    return m_addedRows.write(device, QByteArrayView(saved).first(at),
                             QByteArrayView(saved).sliced(at + markerText.size()));
}

} // namespace kovra::spreadsheet
