/*
 * Opens a workbook from a template, lets callers rename, copy, delete, activate and fill its
 * sheets, and saves the result. load() finds the workbook part through the package's
 * relationships, prepares styles and shared strings, then opens each sheet. Every change to the
 * sheets has to keep several places in step: m_sheets, the sheet elements, the package's
 * relationships, the defined names and the tab indexes of the view. Sheets can be finished early
 * to free them and are opened again on demand. save() writes an archive to scratch space first and
 * then copies it over the target.
 */
#include "spreadsheet/Workbook.h"

#include "base/DiskFull.h"
#include "base/PrivateFile.h"
#include "spreadsheet/Error.h"
#include "spreadsheet/Package.h"
#include "spreadsheet/Sheet.h"
#include "spreadsheet/SheetNames.h"
#include "spreadsheet/Styles.h"
#include "spreadsheet/Xml.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QScopeGuard>
#include <algorithm>
#include <array>
#include <cstring>

namespace kovra::spreadsheet {

namespace {
const QString kSharedStringsContentType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml");
// load() looks for the prefix bound to this namespace, since the attribute that ties a sheet
// element to its part is written with that prefix.
const char* const kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(file.errorString());
    return file.readAll();
}

// The result points into `relationships`, so the caller must keep the list in a variable for as
// long as it uses the pointer.
const Relationship* firstOfType(const QList<Relationship>& relationships, const QString& type)
{
    const auto found =
        std::find_if(relationships.begin(), relationships.end(),
                     [&](const Relationship& relationship) { return relationship.type == type; });
    return found == relationships.end() ? nullptr : &*found;
}

std::vector<pugi::xml_node> definedNames(const pugi::xml_node& workbook)
{
    // The nodes are collected first so that callers can insert or remove names while they loop,
    // without disturbing the iteration or meeting their own insertions.
    std::vector<pugi::xml_node> names;
    for (const pugi::xml_node name : workbook.child("definedNames").children("definedName"))
        names.push_back(name);
    return names;
}

// The workbook's calculation properties, placed where the schema wants them when there are none.
pugi::xml_node calculationProperties(pugi::xml_node workbook)
{
    if (pugi::xml_node found = workbook.child("calcPr"))
        return found;
    const std::array<const char*, 9> later{"oleSize",        "customWorkbookViews", "pivotCaches",
                                           "smartTagPr",     "smartTagTypes",       "webPublishing",
                                           "fileRecoveryPr", "webPublishObjects",   "extLst"};
    // The first child that belongs after calcPr marks the place: in a workbook that ends with
    // definedNames and extLst, calcPr goes between them.
    for (pugi::xml_node child : workbook.children()) {
        for (const char* name : later) {
            if (std::strcmp(child.name(), name) == 0)
                return workbook.insert_child_before("calcPr", child);
        }
    }
    return workbook.append_child("calcPr");
}

// Moves a sheet index kept in an attribute, when it is `position` or more, by `by`: +1 for a sheet
// inserted at `position`, -1 for one deleted just before it. `absent` is the index that a missing
// attribute stands for (-1: none).
void shiftSheetIndex(pugi::xml_node node, const char* attribute, int position, int by, int absent = -1)
{
    const pugi::xml_attribute stored = node.attribute(attribute);
    const int index = stored ? stored.as_int() : absent;
    // The node is tested as well, because a workbook without a view would otherwise count as index
    // `absent`. With `absent` 0, inserting at position 0 turns a missing attribute into a stored
    // 1.
    if (node && index >= 0 && index >= position)
        xml::setAttribute(node, attribute, index + by);
}
} // namespace

Workbook::Workbook(const QString& templatePath, const QString& scratchParent)
{
    try {
        // Errors below this call don't all name the file, so the path is added once, here.
        load(readFile(templatePath), scratchParent.isEmpty() ? QDir::tempPath() : scratchParent);
    } catch (const Error& error) {
        throw Error(QStringLiteral("ブックを開けません: %1\n%2")
                        .arg(QDir::toNativeSeparators(templatePath), error.message()));
    }
}

// Defined here, where Package, Sheet and Styles are complete types, as std::unique_ptr needs to
// delete them.
Workbook::~Workbook() = default;

void Workbook::load(const QByteArray& archive, const QString& scratchParent)
{
    m_package = std::make_unique<Package>(archive, scratchParent);
    const QList<Relationship> root = m_package->relationships(QString());
    const Relationship* document = firstOfType(root, relationship_type::kOfficeDocument);
    if (!document)
        throw Error(QStringLiteral("ブックの本体がありません"));
    // workbookElement() reads m_workbookPart, so this has to be set before the call below.
    m_workbookPart = document->part;
    pugi::xml_node workbook = workbookElement();
    if (!workbook)
        throw Error(QStringLiteral("%1 はブックの形式ではありません").arg(m_workbookPart));
    for (const pugi::xml_attribute declaration : workbook.attributes()) {
        const std::string name = declaration.name();
        // The prefix is the file's own choice: xmlns:r gives "r:id", and another prefix works just
        // as well.
        if (name.rfind("xmlns:", 0) == 0 && std::strcmp(declaration.value(), kRelationshipsNamespace) == 0)
            m_relationshipIdAttribute = name.substr(6) + ":id";
    }
    if (m_relationshipIdAttribute.empty())
        throw Error(QStringLiteral("%1 にシートの参照がありません").arg(m_workbookPart));

    const QList<Relationship> relationships = m_package->relationships(m_workbookPart);
    const Relationship* styles = firstOfType(relationships, relationship_type::kStyles);
    if (!styles)
        throw Error(QStringLiteral("書式の部品 (styles.xml) がありません"));
    // Styles and shared strings must be ready before loadSheets(), because openSheet() hands both
    // to each Sheet.
    m_styles = std::make_unique<Styles>(m_package->xml(styles->part));
    m_sharedStrings = SharedStrings(m_package->xml(sharedStringsPart(relationships)));
    // The calculation chain lists formula cells by sheet; rather than keep it in step with every
    // change, let the spreadsheet program rebuild it and recalculate on opening.
    if (const Relationship* chain = firstOfType(relationships, relationship_type::kCalcChain)) {
        m_package->removeRelationship(m_workbookPart, chain->id);
        xml::attribute(calculationProperties(workbook), "fullCalcOnLoad").set_value("1");
    }
    loadSheets(relationships);
}

void Workbook::loadSheets(const QList<Relationship>& relationships)
{
    QHash<QString, Relationship> byId;
    for (const Relationship& relationship : relationships)
        byId.insert(relationship.id, relationship);
    for (const pugi::xml_node node : workbookElement().child("sheets").children("sheet")) {
        const QString name = xml::attributeText(node, "name");
        const Relationship relationship =
            byId.value(xml::attributeText(node, m_relationshipIdAttribute.c_str()));
        // The sheets element can also list chart sheets, which have another relationship type and
        // are refused here. An id that matches no relationship yields a default one and ends here
        // too.
        if (relationship.type != relationship_type::kWorksheet)
            throw Error(QStringLiteral("シート %1 はワークシートではありません").arg(name));
        try {
            m_sheets.push_back({name, name.toCaseFolded(), node, relationship, openSheet(relationship.part)});
        } catch (const Error& error) {
            throw Error(QStringLiteral("%1 (シート %2): %3").arg(relationship.part, name, error.message()));
        }
    }
    if (m_sheets.empty())
        throw Error(QStringLiteral("シートがありません"));
}

QString Workbook::sheetName(int index) const
{
    checkIndex(index);
    return m_sheets[size_t(index)].name;
}

int Workbook::sheetIndex(const QString& name) const
{
    // Names are compared case-folded, as two sheet names may not differ in case alone. The entries
    // keep their folded form, so only the argument is folded for a search.
    const QString folded = name.toCaseFolded();
    for (size_t index = 0; index < m_sheets.size(); ++index) {
        if (m_sheets[index].foldedName == folded)
            return int(index);
    }
    return -1;
}

QString Workbook::freeSheetName(const QString& wanted) const
{
    const QString name = sheet_names::safe(wanted);
    QString candidate = name;
    // Each number is put on the original name, not on the last candidate: when "Report" and
    // "Report (2)" are taken, the next try is "Report (3)", not "Report (2) (3)".
    for (int number = 2; sheetIndex(candidate) >= 0; ++number)
        candidate = sheet_names::numbered(name, number);
    return candidate;
}

Sheet& Workbook::sheet(int index)
{
    checkIndex(index);
    SheetEntry& entry = m_sheets[size_t(index)];
    // A sheet closed by finishSheet() is opened again from its part. The reference stays good
    // while other sheets are added or removed, since the entry owns the Sheet through a pointer,
    // but ends when this sheet is finished or deleted.
    if (!entry.sheet)
        entry.sheet = openSheet(entry.relationship.part);
    return *entry.sheet;
}

Sheet& Workbook::sheet(const QString& name)
{
    const int index = sheetIndex(name);
    if (index < 0)
        throw Error(QStringLiteral("シート %1 がありません").arg(name));
    return sheet(index);
}

void Workbook::renameSheet(int index, const QString& name)
{
    checkIndex(index);
    checkNewName(name, index);
    SheetEntry& entry = m_sheets[size_t(index)];
    // The defined names are searched for the old name, so this must run before entry.name is
    // overwritten.
    replaceInDefinedNames(entry.name, sheet_names::quotedReference(name));
    xml::setAttribute(entry.node, "name", name);
    entry.name = name;
    entry.foldedName = name.toCaseFolded();
    dropSheetTitles();
}

Sheet& Workbook::copySheet(int source, int position, const QString& name)
{
    checkIndex(source);
    if (position < 0 || position > sheetCount())
        throw Error(QStringLiteral("シートの位置 %1 がありません").arg(position));
    checkNewName(name, -1);
    const SheetEntry& original = m_sheets[size_t(source)];
    // This check comes before the first change to the package, so a refusal leaves the workbook as
    // it was.
    for (const Relationship& relationship : m_package->relationships(original.relationship.part)) {
        if (relationship.type == relationship_type::kTable ||
            relationship.type == relationship_type::kPivotTable)
            throw Error(QStringLiteral("テーブルのあるシート %1 はコピーできません").arg(original.name));
    }

    const QString part = m_package->duplicate(original.relationship.part);
    const QString target = Package::siblingTarget(original.relationship.target, part);
    const Relationship relationship{
        m_package->addRelationship(m_workbookPart, relationship_type::kWorksheet, target),
        relationship_type::kWorksheet, target, part};
    std::unique_ptr<Sheet> sheet = openSheet(part);
    // The copy takes over the original's selected state, and two selected sheets would open as a
    // group in which typing into one changes both.
    sheet->setSelected(false);

    pugi::xml_node sheets = original.node.parent();
    // A sheet's sheetId is independent of its position and must be unique, so the copy gets the
    // highest one plus 1: after 1, 2 and 7 comes 8.
    int sheetId = 0;
    for (const pugi::xml_node node : sheets.children("sheet"))
        sheetId = std::max(sheetId, node.attribute("sheetId").as_int());
    pugi::xml_node node = position < sheetCount()
                              ? sheets.insert_copy_before(original.node, m_sheets[size_t(position)].node)
                              : sheets.append_copy(original.node);
    xml::setAttribute(node, "name", name);
    xml::setAttribute(node, "sheetId", sheetId + 1);
    xml::setAttribute(node, m_relationshipIdAttribute.c_str(), relationship.id);

    const QString originalName = original.name;
    // The original moves one place right when the copy goes in at or before it: copying sheet 1 to
    // position 0 leaves the original at 2. The names are shifted first, so they are compared with
    // this new index.
    const int originalIndex = source >= position ? source + 1 : source;
    const pugi::xml_node workbook = workbookElement();
    for (const pugi::xml_node definedName : definedNames(workbook))
        shiftSheetIndex(definedName, "localSheetId", position, 1);
    for (const pugi::xml_node definedName : definedNames(workbook)) {
        if (definedName.attribute("localSheetId") &&
            definedName.attribute("localSheetId").as_int() == originalIndex) {
            // A name local to the original, such as its print area, gets a twin local to the copy,
            // with references to the original turned to the copy. Names for the whole workbook
            // aren't doubled.
            pugi::xml_node copied = definedName.parent().insert_copy_after(definedName, definedName);
            xml::setAttribute(copied, "localSheetId", position);
            copied.text().set(sheet_names::withReferencesReplaced(xml::text(copied.text().get()),
                                                                  originalName,
                                                                  sheet_names::quotedReference(name))
                                  .toUtf8()
                                  .constData());
        }
    }
    // A view without these attributes stands for tab 0, hence the last argument. Inserting at or
    // before the active tab moves its index along, so the same sheet stays active.
    shiftSheetIndex(bookView(), "activeTab", position, 1, 0);
    shiftSheetIndex(bookView(), "firstSheet", position, 1, 0);

    // The insertion can move the entries, so `original` must not be used from here on.
    m_sheets.insert(m_sheets.begin() + position,
                    SheetEntry{name, name.toCaseFolded(), node, relationship, std::move(sheet)});
    dropSheetTitles();
    return *m_sheets[size_t(position)].sheet;
}

void Workbook::deleteSheet(int index)
{
    checkIndex(index);
    // At least one other sheet must be visible, and a missing state means visible. With one
    // visible and two hidden sheets, the visible one can't be deleted. Passing this test also
    // means that a sheet remains for the code below.
    const auto othersVisible = std::count_if(m_sheets.begin(), m_sheets.end(), [&](const SheetEntry& entry) {
        return &entry != &m_sheets[size_t(index)] &&
               std::strcmp(entry.node.attribute("state").as_string("visible"), "visible") == 0;
    });
    if (othersVisible == 0)
        throw Error(QStringLiteral("最後のシート %1 は削除できません").arg(m_sheets[size_t(index)].name));

    const SheetEntry& entry = m_sheets[size_t(index)];
    // A copy, because `entry` refers to an element that is erased below while the name is needed
    // afterwards.
    const QString name = entry.name;
    // The writer holds a plain pointer to the Sheet, so it is cleared before erasing the entry
    // destroys that Sheet.
    m_package->setWriter(entry.relationship.part, {});
    m_package->removeRelationship(m_workbookPart, entry.relationship.id);
    entry.node.parent().remove_child(entry.node);
    m_sheets.erase(m_sheets.begin() + index);

    pugi::xml_node workbook = workbookElement();
    for (pugi::xml_node definedName : definedNames(workbook)) {
        // Names local to the deleted sheet go with it, and those of later sheets move down by one:
        // after deleting sheet 1, localSheetId 3 becomes 2.
        if (definedName.attribute("localSheetId") && definedName.attribute("localSheetId").as_int() == index)
            definedName.parent().remove_child(definedName);
        else
            shiftSheetIndex(definedName, "localSheetId", index + 1, -1);
    }
    if (pugi::xml_node names = workbook.child("definedNames"); names && !names.child("definedName"))
        workbook.remove_child(names);
    // Names that remain but mention the sheet turn into broken references: Sheet1!$A$1 becomes
    // #REF!$A$1.
    replaceInDefinedNames(name, QStringLiteral("#REF!"));

    const int activeTab = bookView().attribute("activeTab").as_int();
    shiftSheetIndex(bookView(), "firstSheet", index + 1, -1, 0);
    // If the deleted sheet was both the last one and the first tab shown, the index would now
    // point past the end.
    if (bookView().attribute("firstSheet").as_int() >= sheetCount())
        xml::setAttribute(bookView(), "firstSheet", sheetCount() - 1);
    // When the active sheet was deleted, the one that took its place becomes active, or the new
    // last one: deleting the last of 5 activates index 3. Otherwise the same sheet stays active
    // and only its index may shift.
    if (activeTab == index)
        activateSheet(std::min(index, sheetCount() - 1));
    else
        shiftSheetIndex(bookView(), "activeTab", index + 1, -1, 0);
    dropSheetTitles();
}

void Workbook::activateSheet(int index)
{
    checkIndex(index);
    if (pugi::xml_node view = bookView()) {
        xml::setAttribute(view, "activeTab", index);
        // The tab bar starts at firstSheet, so a start beyond the active tab is moved back to show
        // it.
        if (view.attribute("firstSheet").as_int() > index)
            xml::setAttribute(view, "firstSheet", index);
    }
    for (size_t other = 0; other < m_sheets.size(); ++other) {
        const bool selected = int(other) == index;
        // A finished sheet is read back only when its tab changes.
        if (m_sheets[other].sheet || m_sheets[other].selectedWhenFinished != selected)
            sheet(int(other)).setSelected(selected);
    }
}

void Workbook::finishSheet(int index)
{
    checkIndex(index);
    SheetEntry& entry = m_sheets[size_t(index)];
    if (!entry.sheet)
        return;
    // The dimension is brought up to date while the sheet is still open, before its part is
    // released.
    entry.sheet->updateDimension();
    // Remembered so that activateSheet() can tell whether a finished sheet needs changing without
    // opening it.
    entry.selectedWhenFinished = entry.sheet->isSelected();
    // The part's writer points at the Sheet, so the part is released before the Sheet is
    // destroyed.
    m_package->release(entry.relationship.part);
    entry.sheet.reset();
}

std::unique_ptr<Sheet> Workbook::openSheet(const QString& part)
{
    auto sheet = std::make_unique<Sheet>(m_package->xml(part), *m_styles, m_sharedStrings);
    // The sheet holds rows outside its document; the package saves the part through it.
    m_package->setWriter(part, [opened = sheet.get()](QIODevice& device) { return opened->write(device); });
    return sheet;
}

void Workbook::save(const QString& path)
{
    const auto failure = [&](const QString& reason) {
        return Error(
            QStringLiteral("ブックを保存できません: %1\n%2").arg(QDir::toNativeSeparators(path), reason));
    };
    QFile archive;
    try {
        // Only open sheets need this; finishSheet() has already done it for the others.
        for (SheetEntry& entry : m_sheets) {
            if (entry.sheet)
                entry.sheet->updateDimension();
        }
        m_package->dropUnreachableParts();
        archive.setFileName(m_package->scratchPath(QStringLiteral("saved.xlsx")));
        m_package->writeArchive(archive.fileName());
        // The archive's writer creates it as the umask says; it waits here until it is copied.
        if (!archive.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw Error(archive.errorString());
    } catch (const Error& error) {
        throw failure(error.message());
    }
    // The archive is copied in pieces, so that a workbook of many sheets never sits in memory whole.
    const auto removeArchive = qScopeGuard([&] { archive.remove(); });
    if (!archive.open(QIODevice::ReadOnly))
        throw failure(archive.errorString());
    // QSaveFile writes to a temporary file and replaces the target in commit(), so every throw
    // before that leaves an existing workbook untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw failure(file.errorString());
    if (!db::makePrivate(file, path))
        throw failure(QStringLiteral("権限を設定できません。\n%1").arg(file.errorString()));
    // A lambda, so that the file's error is read after the write or flush has failed.
    const auto stopped = [&] {
        return failure(diskFullMet(file)
                           ? diskFullMessage(path)
                           : QStringLiteral("書き込みが途中で止まりました。\n%1").arg(file.errorString()));
    };
    constexpr qint64 kPiece = 1 << 20;
    while (!archive.atEnd()) {
        const QByteArray piece = archive.read(kPiece);
        // Nothing read before the end of the archive means a read error. Without this test the
        // loop would go on forever.
        if (piece.isEmpty())
            throw failure(archive.errorString());
        // Flushed here rather than by commit(), which doesn't report a short last write (a full
        // disk): the target is replaced only by a file known to be complete.
        if (file.write(piece) != piece.size())
            throw stopped();
    }
    if (!file.flush())
        throw stopped();
    if (!file.commit())
        throw failure(file.errorString());
}

QString Workbook::sharedStringsPart(const QList<Relationship>& relationships)
{
    if (const Relationship* strings = firstOfType(relationships, relationship_type::kSharedStrings))
        return strings->part;
    // Written texts go into the table, which a template without texts doesn't have yet.
    const QString part = QDir::cleanPath(m_workbookPart + QStringLiteral("/../sharedStrings.xml"));
    // The part lies beside the workbook part: xl/workbook.xml gives xl/sharedStrings.xml. It
    // starts as an empty table, and the relationship added below ties it to the workbook.
    m_package->addXmlPart(part, kSharedStringsContentType,
                          QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                            "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
                                            "2006/main\"/>"));
    m_package->addRelationship(m_workbookPart, relationship_type::kSharedStrings,
                               Package::siblingTarget(QString(), part));
    return part;
}

pugi::xml_node Workbook::workbookElement() const
{
    return m_package->xml(m_workbookPart).child("workbook");
}

pugi::xml_node Workbook::bookView() const
{
    // Without a view this is an empty node, whose attributes read as 0, so callers that write test
    // the node first or rely on that 0.
    return workbookElement().child("bookViews").child("workbookView");
}

void Workbook::checkIndex(int index) const
{
    // Indexes count from 0, but the message counts from 1: index 3 of 3 sheets is reported as the
    // 4th.
    if (index < 0 || index >= sheetCount())
        throw Error(
            QStringLiteral("%1 番目のシートはありません (シート数 %2)").arg(index + 1).arg(sheetCount()));
}

void Workbook::checkNewName(const QString& name, int renamedIndex) const
{
    sheet_names::check(name);
    const int existing = sheetIndex(name);
    // A sheet may meet its own name, so a rename can change "data" to "Data". For a copy
    // renamedIndex is -1, which no existing index equals, so every match is refused.
    if (existing >= 0 && existing != renamedIndex)
        throw Error(QStringLiteral("同じ名前のシート %1 がすでにあります").arg(name));
}

void Workbook::replaceInDefinedNames(const QString& sheet, const QString& replacement)
{
    for (pugi::xml_node definedName : definedNames(workbookElement())) {
        const QString formula = xml::text(definedName.text().get());
        const QString replaced = sheet_names::withReferencesReplaced(formula, sheet, replacement);
        // Names whose formula doesn't mention the sheet are not written again.
        if (replaced != formula)
            definedName.text().set(replaced.toUtf8().constData());
    }
}

void Workbook::dropSheetTitles()
{
    // The document properties list the sheet names as last saved; they are optional, and a stale
    // list is worse than none.
    const QList<Relationship> packageRelationships = m_package->relationships(QString());
    const Relationship* propertiesRelationship =
        firstOfType(packageRelationships, relationship_type::kExtendedProperties);
    // The relationship can exist without its part, so the part is looked for before it is read.
    if (!propertiesRelationship || !m_package->contains(propertiesRelationship->part))
        return;
    pugi::xml_node properties = m_package->xml(propertiesRelationship->part).child("Properties");
    properties.remove_child("HeadingPairs");
    properties.remove_child("TitlesOfParts");
}

} // namespace kovra::spreadsheet
