#pragma once

#include <QString>

namespace kovra::spreadsheet {

// One relationship of a package part: which part (or outside address) it points to, and as what.
struct Relationship {
    QString id;
    QString type;
    QString target; // as written in the relationships part
    QString part;   // the part it points to inside the package; empty for an outside target
};

} // namespace kovra::spreadsheet

namespace kovra::spreadsheet::relationship_type {

inline const QString kOfficeDocument =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument");
inline const QString kExtendedProperties =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties");
inline const QString kWorksheet =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet");
inline const QString kStyles =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles");
inline const QString kSharedStrings =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings");
inline const QString kCalcChain =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain");
inline const QString kImage =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/image");
inline const QString kTable =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/table");
inline const QString kPivotTable =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/pivotTable");

} // namespace kovra::spreadsheet::relationship_type
