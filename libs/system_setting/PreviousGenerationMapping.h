#pragma once

#include "db/CodeKinds.h"
#include "db/FreeItemCode.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace kovra::system_setting::previous_generation {

class OldRow;

// The old tables read beside the code lists and masters, and the columns that address a free item.
inline const QString kSettingsTable = QStringLiteral("M_ｺﾝﾄﾛｰﾙ");
inline const QString kFreeItemDefinitionTable = QStringLiteral("S_任意項目");
inline const QString kFreeListChoiceTable = QStringLiteral("M_任意項目");
inline const QString kRecordTable = QStringLiteral("T_ﾒｲﾝ");
inline const QString kRecordWardTable = QStringLiteral("T_病棟");
inline const QString kRecordFreeItemTable = QStringLiteral("T_任意項目");
inline const QString kRegistrationNo = QStringLiteral("登録番号");
inline const QString kSection = QStringLiteral("情報区分");
inline const QString kItemType = QStringLiteral("項目区分");
inline const QString kItemSerial = QStringLiteral("項目連番");

// A code list of the old file and the M_CODE fields its columns fill; an empty column name leaves
// the field without a value (POINT: 0).
struct CodeListSource {
    QString table;
    db::CodeKind kind;
    QString kbnName;
    QString code;
    QString codeName;
    QString codeDef;
    QString bunruiCode;
    QString bunruiName;
    QString orderNo;
    QString point;
    QString reportCd;
};

const std::vector<CodeListSource>& codeListSources();

// The names that the choices of each free list item get, in the free items' order.
struct FreeListNames {
    db::CodeKind kind;
    QString kbnName;
    QString bunruiName;
};

const std::vector<FreeListNames>& freeListNames();

// How a master column takes its old value.
enum class Take {
    Text,     // no value becomes the empty text
    Integer,  // no value stays none
    YesNo,    // no value is false
    Flag,     // a yes/no value stored as 1 or 0
    Date,     // no value stays none
    Password, // stored as its hash; no value becomes the empty text, which matches no password
};

struct MasterField {
    QString oldColumn;
    QString newColumn;
    Take take = Take::Text;
    int width = 0; // characters of a Text column
};

// An old master and the new table it is merged into by its first field, the key.
struct MasterSource {
    QString oldTable;
    QString newTable;
    std::vector<MasterField> fields;
    QString insertOnlyColumn; // the empty text in a new row; an existing row keeps its value
};

const std::vector<MasterSource>& masterSources();

// The T_OPE columns that take an old column of T_ﾒｲﾝ as it is, by the kind OpeColumns gives them.
const QHash<QString, QString>& recordColumnSources();

// Every old table the import reads, in the order it reads them.
const QStringList& oldTables();

// A free item in the old file's addressing: the section, the item type (2 list, 3 check, 1 text)
// and the serial.
db::FreeItemCode freeItemCode(const OldRow& row);

} // namespace kovra::system_setting::previous_generation
