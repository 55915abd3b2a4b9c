/*
 * Checks the file's width first and stops there if it is wrong, then reads the file once, keeping
 * the first rows, counting all of them and looking for a repeated key.
 */
#include "libs/data_import/ImportPreview.h"

#include "textio/CsvReader.h"

#include <QSet>

namespace kovra::data_import {

ImportPreview readPreview(const QString& file, ImportKind kind)
{
    ImportPreview preview;
    preview.layoutRefusal = textio::CsvReader::layoutRefusal(file, columnCount(kind));
    if (preview.layoutRefusal)
        return preview;
    textio::CsvReader reader(file);
    preview.header = reader.header();
    const bool keysMustBeUnique = replacesWholeTable(kind);
    QSet<QString> keys;
    QStringList row;
    while (reader.next(row)) {
        if (preview.headRows.size() < ImportPreview::kPreviewRows)
            preview.headRows << row;
        // Once a repeat is found the answer can't change, so later keys are neither looked up nor
        // collected.
        if (keysMustBeUnique && !preview.repeatedKeys) {
            preview.repeatedKeys = keys.contains(row.first());
            keys.insert(row.first());
        }
    }
    preview.rowCount = reader.rowNumber();
    return preview;
}

} // namespace kovra::data_import
