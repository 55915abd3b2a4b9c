/*
 * Derives cell formats: given a format's index, it returns the index of one with another border or
 * fill. Both public methods look in a cache first, then build the border or fill in m_scratch,
 * have its list find or append it, and let withRecord() do the same for a format that points to
 * it. Existing records are left unchanged, since other cells may use them. m_scratch holds one
 * candidate at a time, so each must reach its list before the next is built.
 */
#include "spreadsheet/Styles.h"

#include "spreadsheet/Xml.h"

#include <array>
#include <cstring>

namespace kovra::spreadsheet {

namespace {
// The order of a border's children in the schema.
constexpr std::array<const char*, 9> kSideOrder{"start",  "end",      "left",     "right",     "top",
                                                "bottom", "diagonal", "vertical", "horizontal"};

int orderOf(const char* side)
{
    for (size_t index = 0; index < kSideOrder.size(); ++index) {
        if (std::strcmp(kSideOrder[index], side) == 0)
            return int(index);
    }
    return int(kSideOrder.size());
}

pugi::xml_node sideOf(pugi::xml_node border, const char* side)
{
    if (pugi::xml_node found = border.child(side))
        return found;
    for (pugi::xml_node child : border.children()) {
        // Adding "top" to a border with left and bottom passes left (2 is below 4) and inserts
        // before bottom (5). A child not in kSideOrder ranks last, so new sides go ahead of it.
        if (orderOf(child.name()) > orderOf(side))
            return border.insert_child_before(side, child);
    }
    return border.append_child(side);
}

// A side drawn in the automatic colour, or no line.
void draw(pugi::xml_node side, LineStyle style)
{
    // The old colour is a child element, so the children must go as well as the style. For
    // LineStyle::None the emptied element stays, which means no line.
    side.remove_attributes();
    side.remove_children();
    if (style == LineStyle::Continuous)
        side.append_attribute("style").set_value("thin");
    else if (style == LineStyle::Dotted)
        side.append_attribute("style").set_value("dotted");
}

QString argb(Rgb colour)
{
    const auto hex = [](quint8 part) {
        return QString::number(part, 16).toUpper().rightJustified(2, u'0');
    };
    // Opaque alpha comes first, and each part is padded to two digits: 255, 128, 5 gives FFFF8005.
    return QStringLiteral("FF") + hex(colour.red) + hex(colour.green) + hex(colour.blue);
}
} // namespace

Styles::Styles(pugi::xml_document& document)
    : m_formats(document.child("styleSheet").child("cellXfs"), "xf")
    , m_fills(document.child("styleSheet").child("fills"), "fill")
    , m_borders(document.child("styleSheet").child("borders"), "border")
{}

int Styles::withBorder(int format, CellSides sides, LineStyle style)
{
    // The format fills the upper 32 bits, the sides start at bit 8 and the style takes the lowest
    // 8. Side flags must stay below 24 bits and styles below 256, or two requests would share a
    // key.
    const quint64 key = quint64(format) << 32 | quint64(sides.toInt()) << 8 | quint64(style);
    if (const auto done = m_bordered.constFind(key); done != m_bordered.constEnd())
        return *done;

    const int borderId = m_formats.record(format).attribute("borderId").as_int();
    m_scratch.reset();
    pugi::xml_node border = m_scratch.append_copy(m_borders.record(borderId));
    const std::array<std::pair<CellSide, const char*>, 4> straightSides{{{CellSide::Left, "left"},
                                                                         {CellSide::Right, "right"},
                                                                         {CellSide::Top, "top"},
                                                                         {CellSide::Bottom, "bottom"}}};
    for (const auto& [side, name] : straightSides) {
        if (sides & side)
            draw(sideOf(border, name), style);
    }
    const std::array<std::pair<CellSide, const char*>, 2> diagonals{
        {{CellSide::DiagonalDown, "diagonalDown"}, {CellSide::DiagonalUp, "diagonalUp"}}};
    bool diagonalChanged = false;
    for (const auto& [side, flag] : diagonals) {
        if (sides & side) {
            diagonalChanged = true;
            border.remove_attribute(flag);
            if (style != LineStyle::None)
                border.append_attribute(flag).set_value("1");
        }
    }
    // Both diagonals share one line: it goes only when neither is left.
    const bool diagonalLeft =
        border.attribute("diagonalDown").as_bool() || border.attribute("diagonalUp").as_bool();
    // With both diagonals set, removing one leaves the other's flag, so the shared line stays.
    // Drawing one in a new style restyles both.
    if (diagonalChanged && (style != LineStyle::None || !diagonalLeft))
        draw(sideOf(border, "diagonal"), style);

    // This must come before withRecord(), which resets m_scratch and so destroys `border`.
    const int newBorderId = m_borders.indexOf(border);
    const int derived =
        newBorderId == borderId ? format : withRecord(format, "borderId", "applyBorder", newBorderId);
    m_bordered.insert(key, derived);
    return derived;
}

int Styles::withSolidFill(int format, Rgb colour)
{
    const quint64 key =
        quint64(format) << 32 | quint64(colour.red) << 16 | quint64(colour.green) << 8 | colour.blue;
    if (const auto done = m_filled.constFind(key); done != m_filled.constEnd())
        return *done;

    m_scratch.reset();
    pugi::xml_node pattern = m_scratch.append_child("fill").append_child("patternFill");
    pattern.append_attribute("patternType").set_value("solid");
    xml::setAttribute(pattern.append_child("fgColor"), "rgb", argb(colour));
    // The automatic pattern colour.
    pattern.append_child("bgColor").append_attribute("indexed").set_value(64);
    const int fillId = m_fills.indexOf(m_scratch.first_child());
    // A format that already has this fill is returned as it is, so no new record is made for it.
    const int derived = fillId == m_formats.record(format).attribute("fillId").as_int()
                            ? format
                            : withRecord(format, "fillId", "applyFill", fillId);
    m_filled.insert(key, derived);
    return derived;
}

// Copies the format, points the copy at record `id` and marks that part as applied. Going through
// indexOf() means that two routes to the same combination end at one format.
int Styles::withRecord(int format, const char* idAttribute, const char* applyAttribute, int id)
{
    m_scratch.reset();
    pugi::xml_node candidate = m_scratch.append_copy(m_formats.record(format));
    xml::setAttribute(candidate, idAttribute, id);
    xml::setAttribute(candidate, applyAttribute, 1);
    return m_formats.indexOf(candidate);
}

} // namespace kovra::spreadsheet
