#pragma once

#include "spreadsheet/Relationship.h"
#include "spreadsheet/SharedStrings.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <pugixml.hpp>
#include <vector>

namespace kovra::spreadsheet {

class Package;
class Sheet;
class Styles;

// A workbook opened from a template file (.xlsx), changed in memory and saved under another name.
// Sheets are counted from 0 in workbook order; a Sheet reference stays valid until that sheet is
// deleted or finished, or the workbook is gone. Every failure is an Error.
//
// A workbook of one sheet per record hands each sheet over with finishSheet() once it is filled:
// its XML leaves memory for a scratch file of the workbook, so that memory stays the same whatever
// the number of sheets. The scratch file is private and goes with the workbook.
class Workbook {
public:
    // Reads the whole template; throws Error naming the file when it is missing, unreadable or not a
    // workbook (a damaged archive, missing parts, broken XML). The scratch files go to a
    // ScratchFolder in `scratchParent` (the system's temporary folder when empty): a workbook of
    // many sheets had best keep them beside its target, on the same disk and where the next run
    // finds what a killed one left.
    explicit Workbook(const QString& templatePath, const QString& scratchParent = QString());
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;
    ~Workbook();

    int sheetCount() const { return int(m_sheets.size()); }
    QString sheetName(int index) const;
    // -1 when there is no sheet of that name; names compare ignoring case, as spreadsheet programs do.
    int sheetIndex(const QString& name) const;
    // `wanted` made safe as a sheet name (sheet_names::safe) and free in this workbook: a name
    // already taken gets " (2)", " (3)", … within the 31 characters.
    QString freeSheetName(const QString& wanted) const;
    Sheet& sheet(int index);
    // Throws Error when there is no sheet of that name.
    Sheet& sheet(const QString& name);

    // References to the sheet in defined names (print areas…) follow the new name.
    void renameSheet(int index, const QString& name);
    // Copies a sheet, with its cells, formats, print settings and sheet-level names, and places the
    // copy at `position` (sheetCount() = last). The copy's tab is not selected.
    Sheet& copySheet(int source, int position, const QString& name);
    // Sheet-level names of the sheet go with it; other names that refer to it become #REF!.
    // Throws Error for the last visible sheet.
    void deleteSheet(int index);
    // The sheet shown when the workbook is opened, and the only one whose tab is selected.
    void activateSheet(int index);
    // The sheet is complete: its XML is written out of memory now instead of at the save. Renaming,
    // moving past, copying or deleting it stay cheap; sheet() reads it back in when it is asked for
    // again.
    void finishSheet(int index);

    // Writes a temporary file beside `path` and puts it in place of `path` only once it is complete:
    // a failed save leaves whatever was there untouched. A workbook holds patient data: the file is
    // kept from others (base/PrivateFile) whatever the umask. Throws Error naming the file.
    void save(const QString& path);

private:
    struct SheetEntry {
        QString name;
        QString foldedName;  // names compare ignoring case
        pugi::xml_node node; // in workbook.xml
        Relationship relationship;
        std::unique_ptr<Sheet> sheet; // none while the sheet is finished
        bool selectedWhenFinished = false;
    };

    void load(const QByteArray& archive, const QString& scratchParent);
    // The sheet in `part`, which the package saves through it while it is open.
    std::unique_ptr<Sheet> openSheet(const QString& part);
    void loadSheets(const QList<Relationship>& relationships);
    QString sharedStringsPart(const QList<Relationship>& relationships);
    pugi::xml_node workbookElement() const;
    pugi::xml_node bookView() const;
    void checkIndex(int index) const;
    void checkNewName(const QString& name, int renamedIndex) const;
    void replaceInDefinedNames(const QString& sheet, const QString& replacement);
    void dropSheetTitles();

    std::unique_ptr<Package> m_package;
    QString m_workbookPart;
    std::string m_relationshipIdAttribute; // "r:id" under the prefix the workbook uses
    std::unique_ptr<Styles> m_styles;
    SharedStrings m_sharedStrings;
    std::vector<SheetEntry> m_sheets;
};

} // namespace kovra::spreadsheet
