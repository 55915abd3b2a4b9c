#include "libs/data_import/ImportPreview.h"

#include "textio/CsvReader.h"

#include <QSet>

namespace kovra::data_import {

ImportPreview readPreview(const QString& file, ImportKind kind)
{
    textio::CsvReader reader(file);
    ImportPreview preview;
    preview.header = reader.header();
    preview.layoutMatches = preview.header.size() == columnCount(kind);
    if (!preview.layoutMatches)
        return preview;
    const bool keysMustBeUnique = replacesWholeTable(kind);
    QSet<QString> keys;
    QStringList row;
    while (reader.next(row)) {
        if (preview.headRows.size() < ImportPreview::kPreviewRows)
            preview.headRows << row;
        if (keysMustBeUnique && !preview.repeatedKeys) {
            preview.repeatedKeys = keys.contains(row.first());
            keys.insert(row.first());
        }
    }
    preview.rowCount = reader.rowNumber();
    return preview;
}

} // namespace kovra::data_import
