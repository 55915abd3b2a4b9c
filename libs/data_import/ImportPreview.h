#pragma once

#include "libs/data_import/ImportKind.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kovra::data_import {

// What the preview shows of a file before anything is stored, read by the import's own rules.
struct ImportPreview {
    std::optional<QString> layoutRefusal; // the header has not the kind's column count: nothing else is read
    QStringList header;
    QList<QStringList> headRows; // the first rows, at most kPreviewRows
    qsizetype rowCount = 0;      // every data row of the file
    bool repeatedKeys = false;   // a first-column value occurs twice, for kinds that replace a table

    // The preview holds the head of a file: the rows are counted to the end but not held.
    static constexpr qsizetype kPreviewRows = 1000;
};

// Reads the header, then every row; throws textio::CsvReader::Error for a file the import can't read.
ImportPreview readPreview(const QString& file, ImportKind kind);

} // namespace kovra::data_import
