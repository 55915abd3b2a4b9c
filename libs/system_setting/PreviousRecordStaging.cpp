#include "libs/system_setting/PreviousRecordStaging.h"

#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/FreeItemCode.h"
#include "db/OpeColumns.h"
#include "db/PreparedStatement.h"
#include "db/Sql.h"
#include "libs/system_setting/OldSource.h"
#include "libs/system_setting/OldTableReader.h"
#include "libs/system_setting/PreviousGenerationMapping.h"

#include <climits>
#include <vector>

namespace kovra::system_setting::previous_generation {

namespace {

// The temporary tables the surgery records are staged in, and the old record number that joins them.
const QString kStagedRecords = QStringLiteral("PREVIOUS_RECORD");
const QString kStagedWards = QStringLiteral("PREVIOUS_RECORD_WARD");
const QString kStagedFreeItems = QStringLiteral("PREVIOUS_RECORD_FREE_ITEM");
const QString kStagedNumber = QStringLiteral("NUMBER");

// Ward and free items come from their own staged tables.
bool isJoined(const QString& column)
{
    return column == QLatin1String("WARD_CD") || db::FreeItemCode::fromColumn(column);
}

// The type a staged column is declared with, so that T_OPE takes its values on both engines:
// dates as dates; date-times as their text, which T_OPE holds as such.
QString stagedType(const db::OpeColumn& column)
{
    switch (column.kind) {
    case db::ColumnKind::Integer:
        return QStringLiteral("INTEGER");
    case db::ColumnKind::Date:
        return QStringLiteral("DATE");
    case db::ColumnKind::DateTime:
    case db::ColumnKind::Text:
    case db::ColumnKind::Check:
        return QStringLiteral("TEXT");
    }
    return {};
}

} // namespace

PreviousRecordStaging::PreviousRecordStaging(db::Connection& data, OldTableReader& reader)
    : m_data(data)
    , m_reader(reader)
{}

// The ward of each old record: the last T_病棟 row of its number.
void PreviousRecordStaging::stageWards()
{
    const QString ward = QStringLiteral("病棟ID");
    const int width = db::ope_columns::named(u"WARD_CD").length;
    m_data.exec(
        QStringLiteral("CREATE TEMP TABLE %1 (NUMBER TEXT PRIMARY KEY, WARD_CD TEXT)").arg(kStagedWards));
    db::PreparedStatement stage(
        m_data,
        db::sql::upsertInto(kStagedWards, {kStagedNumber, QStringLiteral("WARD_CD")}, {kStagedNumber}));
    const int rows =
        m_reader.scan(kRecordWardTable, kRegistrationNo, {kRegistrationNo, ward}, [&](OldRow&& row) {
            stage.run({valueText(row.key()), row.textOrEmpty(ward, width)});
        });
    m_reader.count(kRecordWardTable, rows);
}

// The free item contents of each old record, one column per item: the last row of each item; an
// empty content is the empty text, an item without a row has no value.
void PreviousRecordStaging::stageFreeItems()
{
    const QString content = QStringLiteral("入力内容");
    QStringList columns;
    std::vector<const db::OpeColumn*> items;
    for (const db::FreeItemCode& code : db::FreeItemCode::all()) {
        columns << code.column() + QStringLiteral(" TEXT");
        items.push_back(&db::ope_columns::named(code.column()));
    }
    m_data.exec(QStringLiteral("CREATE TEMP TABLE %1 (NUMBER TEXT PRIMARY KEY, %2)")
                    .arg(kStagedFreeItems, columns.join(QStringLiteral(", "))));
    std::vector<db::PreparedStatement> stages;
    for (const db::OpeColumn* item : items)
        stages.emplace_back(
            m_data, db::sql::upsertInto(kStagedFreeItems, {kStagedNumber, item->name}, {kStagedNumber}));
    const QStringList needed{kRegistrationNo, kSection, kItemType, kItemSerial, content};
    const int rows = m_reader.scan(kRecordFreeItemTable, kRegistrationNo, needed, [&](OldRow&& row) {
        const db::FreeItemCode code = freeItemCode(row);
        const size_t item = size_t(code.index());
        QString value = row.textOrEmpty(content, INT_MAX);
        if (code.sort() == db::FreeItemCode::Sort::Check && value == QLatin1String("-1"))
            value = db::ope_columns::kChecked;
        const int width = items[item]->length;
        if (value.size() > width)
            row.refuse(content, QStringLiteral("%1 文字を超える値「%2」").arg(width).arg(value));
        stages[item].run({valueText(row.key()), value});
    });
    m_reader.count(kRecordFreeItemTable, rows);
}

// The old records with their values as T_OPE takes them, the ward and free items aside, and what
// orders them: the key (no value first, then numbers by value, then texts) and the stored order.
void PreviousRecordStaging::stageRecords(const QStringList& columns)
{
    QStringList needed{kRegistrationNo};
    QStringList staged{QStringLiteral("KEY_KIND"), QStringLiteral("KEY_NUMBER"), QStringLiteral("KEY_TEXT"),
                       QStringLiteral("SEQ"), kStagedNumber};
    QStringList declared{QStringLiteral("KEY_KIND INTEGER"), QStringLiteral("KEY_NUMBER NUMERIC"),
                         QStringLiteral("KEY_TEXT TEXT"), QStringLiteral("SEQ INTEGER"),
                         kStagedNumber + QStringLiteral(" TEXT")};
    std::vector<const db::OpeColumn*> taken;
    for (const QString& name : columns) {
        if (recordColumnSources().contains(name))
            needed << recordColumnSources().value(name);
        if (isJoined(name))
            continue;
        staged << name;
        taken.push_back(&db::ope_columns::named(name));
        declared << name + u' ' + stagedType(*taken.back());
    }
    m_data.exec(
        QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(kStagedRecords, declared.join(QStringLiteral(", "))));
    db::PreparedStatement stage(m_data, db::sql::insertInto(kStagedRecords, staged));
    qint64 sequence = 0;
    QVariantList values;
    const int rows = m_reader.scan(kRecordTable, kRegistrationNo, needed, [&](OldRow&& row) {
        const QVariant key = row.key();
        const bool numeric = isNumber(key);
        values.clear();
        values << (!key.isValid() ? 0
                   : numeric      ? 1
                                  : 2)
               << (numeric ? key : QVariant()) << (numeric ? QVariant() : QVariant(valueText(key)))
               << ++sequence << valueText(key);
        for (const db::OpeColumn* column : taken)
            values << recordValue(row, *column);
        stage.run(values);
    });
    m_reader.count(kRecordTable, rows);
}

void PreviousRecordStaging::takeRecords()
{
    stageWards();
    stageFreeItems();
    QStringList columns;
    for (const db::OpeColumn& column : db::ope_columns::all()) {
        // The number is drawn by the table's counter; robot assistance postdates the old file.
        if (column.name != QLatin1String("OPE_NO") && column.name != QLatin1String("ROBOT"))
            columns << column.name;
    }
    stageRecords(columns);

    QStringList selected;
    for (const QString& name : columns) {
        if (name == QLatin1String("WARD_CD"))
            selected << QStringLiteral("COALESCE(w.WARD_CD, '')");
        else if (db::FreeItemCode::fromColumn(name))
            selected << QStringLiteral("COALESCE(f.%1, %2)")
                            .arg(name, db::ope_columns::emptyLiteral(db::ope_columns::named(name)));
        else
            selected << QStringLiteral("r.") + name;
    }
    m_data.exec(QStringLiteral("DELETE FROM T_OPE"));
    m_data.exec(db::dialect::restartKeyNumbering(m_data.engine()), {QStringLiteral("T_OPE")});
    // Rows are numbered in the order they are inserted.
    m_data.exec(
        QStringLiteral("INSERT INTO T_OPE (%1) SELECT %2 FROM %3 r LEFT JOIN %4 w ON w.NUMBER = r.NUMBER"
                       " LEFT JOIN %5 f ON f.NUMBER = r.NUMBER"
                       " ORDER BY r.KEY_KIND, r.KEY_NUMBER, r.KEY_TEXT, r.SEQ")
            .arg(columns.join(QStringLiteral(", ")), selected.join(QStringLiteral(", ")), kStagedRecords,
                 kStagedWards, kStagedFreeItems));
    for (const QString& staged : {kStagedRecords, kStagedWards, kStagedFreeItems})
        m_data.exec(QStringLiteral("DROP TABLE ") + staged);
    m_reader.report();
}

QVariant PreviousRecordStaging::recordValue(const OldRow& row, const db::OpeColumn& column)
{
    const QString& name = column.name;
    if (name == QLatin1String("OPE_TIME")) {
        // Without both parts there is no operation time; the record is taken all the same.
        const QVariant hours = row.integer(recordColumnSources().value(QStringLiteral("OPE_H")));
        const QVariant minutes = row.integer(recordColumnSources().value(QStringLiteral("OPE_M")));
        return hours.isNull() || minutes.isNull() ? noValue()
                                                  : QVariant(60 * hours.toLongLong() + minutes.toLongLong());
    }
    if (name == QLatin1String("SSI"))
        return row.dateTime(recordColumnSources().value(QStringLiteral("SSI_DATE"))).isValid() ? 1 : 0;
    if (name == QLatin1String("IMPORT_TIME") || name == QLatin1String("IMPORT_NO"))
        return noValue();
    if (name == QLatin1String("OTHER_TEXT"))
        return emptyText();
    const QString old = recordColumnSources().value(name);
    switch (column.kind) {
    case db::ColumnKind::Integer:
        return row.integer(old);
    case db::ColumnKind::Date:
        return db::dialect::dateValue(row.dateTime(old).date());
    case db::ColumnKind::DateTime:
        return db::dialect::dateTimeValue(row.dateTime(old));
    case db::ColumnKind::Text:
    case db::ColumnKind::Check:
        return row.textOrEmpty(old, column.length);
    }
    return {};
}

} // namespace kovra::system_setting::previous_generation
