#include "db/DatabaseUpgrade.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/OpeColumns.h"
#include "db/Sql.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

namespace kovra::db::upgrade {

namespace {

// One table of the previous layout and how its rows reach the present one. Column lists of the
// previous layout are written out here so that no statement depends on what a file says about itself.
struct TableCopy {
    const char* table;
    const char* columns;           // read from the old file and written in this order
    const char* orderBy = nullptr; // null: the order the old file gives
    // The present columns of a table with a catalogue: those the previous layout lacks are written empty.
    const std::vector<OpeColumn>* presentColumns = nullptr;
    QList<QVariantList> addedRows = {}; // written right after the copied rows
    // A table that older files lack: copied when the old file has it.
    bool optional = false;
};

const QList<TableCopy>& tableCopies()
{
    static const QList<TableCopy> copies = {
        {.table = "M_CODE",
         .columns = "KBN_CD, KBN_NAME, CODE, CODE_NAME, CODE_DEF, BUNRUI_CODE, BUNRUI_NAME, ORDER_NO, POINT, "
                    "REPORT_CD, STOP_FLG",
         // The robot-assisted code list that the previous layout lacks.
         .addedRows = {{17, QStringLiteral("ロボット支援"), QStringLiteral("1"), QStringLiteral("あり"),
                        QVariant(), QVariant(), QVariant(), 1, 0, QVariant(), false},
                       {17, QStringLiteral("ロボット支援"), QStringLiteral("0"), QStringLiteral("なし"),
                        QVariant(), QVariant(), QVariant(), 2, 0, QVariant(), false}}},
        {.table = "M_INDEX",
         .columns =
             "INDEX_KIND, OPE_CD, INDEX_DETAIL, OPE_TIME, SIR_FLG, \"INDEX-1\", INDEX0, INDEX1, INDEX2, "
             "INDEX3, SUM_OPE_CD, ENDOSCOPE_FLG, ENDOSCOPE_INDEX"},
        {.table = "M_INDEX_LOAD",
         .columns = "LOAD_NO, INDEX_KIND, SOURCE, VERSION, LOADED_AT, ROW_COUNT",
         .orderBy = "LOAD_NO",
         .optional = true},
        {.table = "M_OPE", .columns = "OPE_CD, OPE_NAME, OPE_DEF, ORDER_NO, ENT_FLG, COLOSTOMY_FLG, OPE_KBN"},
        {.table = "M_PREF", .columns = "PREF_CD, PREF_NAME, PREF_KANA, BIRTH_YMD, SEX_CD"},
        {.table = "M_SYSTEM", .columns = "SYS_KBN, SYS_NAME, SYS_KEY, SYS_VALUES, EXPLANATION"},
        {.table = "M_USER",
         .columns =
             "USER_ID, USER_NAME, USER_KANA, JOB, AUTHORITY_INPUT, AUTHORITY_STATICTICS, AUTHORITY_EXPORT, "
             "AUTHORITY_MASTER, AFFILIATION, ENROLLMENT, PASS_WORD"},
        {.table = "M_VIRUS", .columns = "VIRUS_CODE, VIRUS_NAME, VIRUS_ORDER, JANIS"},
        {.table = "M_WARD", .columns = "WARD_CD, WARD_NAME, WARD_FLG, WARD_ORDER"},
        {.table = "T_LOCK_LOGIN",
         .columns = "USER_CODE, HOST_NAME, HOST_LOGIN_NAME, IP_ADDRESS, LOGIN_TIME, LOGOUT_TIME"},
        // Record numbers are written as they are, so that every reference to a record stays valid.
        {.table = "T_OPE",
         .columns =
             "OPE_NO, PREF_CD, WARD_CD, HOSPITALIZATION_DATE, OPE_DATE, OPE_CD, OPE_DOCTOR, OPE_H, OPE_M, "
             "OPE_TIME, WOUND_CONTAMINATION, ASA, EMERGENCY, ENDOSCOPE, BURIED, COLOSTOMY, SSI, SSI_DATE, "
             "DEPTH, SPECIMEN, VIRUS_1, VIRUS_2, VIRUS_3, VIRUS_4, CAUSE, CAUSE_SUBCUTANEOUS_ABSCESS, "
             "CAUSE_ANASTOMOTIC_LEAKAGE, CAUSE_RESIDUAL_ABSCESS, DISCHARGE_DATE, JANIS_ID, ORVEN_ID, "
             "INPUT_DATE, IMPORT_TIME, OPE_ID_YY, OPE_ID_MM, OPE_ID_SERIAL, OPE_ID, IMPORT_NO, "
             "UNIQUE_111, UNIQUE_112, UNIQUE_113, UNIQUE_121, UNIQUE_122, UNIQUE_123, "
             "UNIQUE_131, UNIQUE_132, UNIQUE_133, UNIQUE_211, UNIQUE_212, UNIQUE_213, "
             "UNIQUE_221, UNIQUE_222, UNIQUE_223, UNIQUE_231, UNIQUE_232, UNIQUE_233, OTHER_TEXT",
         .orderBy = "OPE_NO",
         .presentColumns = &ope_columns::all()},
        {.table = "T_OPE_ANALYZE_WK",
         .columns = "INDEX_KIND, START_DATE, END_DATE, OPE_CD, OPE_DOCTOR, USER_NAME, OPE_TIME, ENDOSCOPE, "
                    "COLOSTOMY, SSI_DATE, R_INDEX, SUM_OPE_FLG"},
        {.table = "T_OPE_ANALYZE_WK2",
         .columns =
             "INDEX_KIND, START_DATE, END_DATE, OPE_DOCTOR, USER_NAME, OPE_CD, ITEMS, \"INDEX\", SHOREI, "
             "KANSEN, SIR, \"INDEX-1\", \"SHOREI-1\", \"KANSEN-1\", INDEX0, SHOREI0, KANSEN0, INDEX1, "
             "SHOREI1, KANSEN1, INDEX2, SHOREI2, KANSEN2, INDEX3, SHOREI3, KANSEN3, SORT1, SORT2, "
             "SUM_SOURCE, ITEMS_CD, SUM_PRED_CNT"},
        // T_LOCK_NO is left out: the record locks of the old file belong to screens that are gone.
    };
    return copies;
}

QString describe(const QSqlError& error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

int columnCount(const TableCopy& copy)
{
    return int(QByteArrayView(copy.columns).count(',')) + 1;
}

// One insert statement prepared once and run for every row of a table.
class RowInsert {
public:
    RowInsert(Connection& target, const TableCopy& copy)
        : m_table(QString::fromLatin1(copy.table))
        , m_query(target.database())
    {
        QString columns = QString::fromLatin1(copy.columns);
        QString values = sql::placeholders(columnCount(copy));
        if (copy.presentColumns) {
            const QStringList previous = columns.split(QStringLiteral(", "));
            for (const OpeColumn& column : *copy.presentColumns) {
                if (previous.contains(column.name))
                    continue;
                columns += QStringLiteral(", ") + column.name;
                values += QStringLiteral(", ") + ope_columns::emptyLiteral(column);
            }
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_table, columns, values);
        if (!m_query.prepare(sql))
            throw DbError(
                QStringLiteral("%1 に書き込めません: %2").arg(m_table, describe(m_query.lastError())));
    }

    void insert(const QVariantList& values)
    {
        for (qsizetype i = 0; i < values.size(); ++i)
            m_query.bindValue(int(i), values.at(i));
        if (!m_query.exec())
            throw DbError(
                QStringLiteral("%1 の行を書き込めません: %2").arg(m_table, describe(m_query.lastError())));
    }

private:
    QString m_table;
    QSqlQuery m_query;
};

void copyTable(Connection& source, Connection& target, const TableCopy& copy)
{
    const QString table = QString::fromLatin1(copy.table);
    if (copy.optional && !source.database().tables().contains(table, Qt::CaseInsensitive))
        return;
    RowInsert insert(target, copy);
    QString select = QStringLiteral("SELECT %1 FROM %2")
                         .arg(QString::fromLatin1(copy.columns), QString::fromLatin1(copy.table));
    if (copy.orderBy)
        select += QStringLiteral(" ORDER BY ") + QString::fromLatin1(copy.orderBy);
    QSqlQuery rows = source.exec(select);
    const int count = columnCount(copy);
    QVariantList values(count);
    while (rows.next()) {
        for (int i = 0; i < count; ++i)
            values[i] = rows.value(i);
        insert.insert(values);
    }
    if (rows.lastError().isValid())
        throw DbError(QStringLiteral("%1 を読み込めません: %2")
                          .arg(QString::fromLatin1(copy.table), describe(rows.lastError())));
    for (const QVariantList& row : copy.addedRows)
        insert.insert(row);
}

// A plain file copy gives the new file today's date; keep the template's, as a copy in Explorer does.
void copyKeepingDates(const QString& from, const QString& to)
{
    if (!QFileInfo(from).isFile())
        throw DbError(QStringLiteral("更新用のデータベースが見つかりません: %1").arg(from));
    if (!QFile::copy(from, to))
        throw DbError(QStringLiteral("更新用のデータベースをコピーできません: %1 → %2").arg(from, to));
    QFile copied(to);
    // Windows sets file times only through a handle opened for writing.
    if (!copied.open(QIODevice::ReadWrite) ||
        !copied.setFileTime(QFileInfo(from).lastModified(), QFileDevice::FileModificationTime))
        throw DbError(QStringLiteral("ファイルの日時を設定できません: %1\n%2").arg(to, copied.errorString()));
}

void rename(const QString& from, const QString& to)
{
    if (!QFile::rename(from, to))
        throw DbError(QStringLiteral("データベースファイルの名前を変更できません: %1 → %2").arg(from, to));
}

} // namespace

FileNames fileNames(const QString& folder, const QString& fileName, const QDateTime& startedAt)
{
    const qsizetype dot = fileName.indexOf(u'.');
    const QString base = dot < 0 ? fileName : fileName.left(dot);
    const QString extension = dot < 0 ? QString() : fileName.mid(dot);
    const QString stamped = folder + base + u'_' + startedAt.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    return {folder + fileName, stamped + extension, stamped + QStringLiteral(".bak")};
}

namespace {

// Steps 3 to 8: the template at the data path, filled with every row of the old file. The new file
// gets the old file's permissions, so that a data folder shared with a group stays shared.
void fillFromOld(const Request& request, const FileNames& files)
{
    copyKeepingDates(request.templatePath, files.data);
    QFile::setPermissions(files.data, QFileInfo(files.old).permissions());
    Connection source(files.old);
    Connection target(files.data);
    target.write([&] {
        for (const TableCopy& copy : tableCopies())
            copyTable(source, target, copy);
    });
    target.write([&] {
        target.exec(QStringLiteral("UPDATE M_SYSTEM SET SYS_VALUES = ? WHERE SYS_KEY = 'SYS_VERSION'"),
                    {request.workstationVersion});
    });
}

// After a failed copy the old file goes back under the data database's name, so that the next start
// finds the old version and offers the upgrade again instead of an almost empty database.
void putOldFileBack(const FileNames& files, const QString& failure)
{
    if (QFile::exists(files.data) && !QFile::remove(files.data))
        throw DbError(
            failure +
            QStringLiteral("\n作成途中のデータベースを削除できません: %1\n元のデータは %2 にあります。")
                .arg(files.data, files.old));
    if (!QFile::rename(files.old, files.data))
        throw DbError(failure +
                      QStringLiteral("\n元のデータベースを戻せません: %1\n元のデータは %2 にあります。")
                          .arg(files.data, files.old));
}

} // namespace

Result run(const Request& request)
{
    const FileNames files = fileNames(request.folder, request.fileName, request.startedAt);
    // Fails while another workstation has the file open; then nothing has changed.
    rename(files.data, files.old);
    try {
        fillFromOld(request, files);
    } catch (const DbError& error) {
        putOldFileBack(files, error.message());
        throw;
    }
    rename(files.old, files.kept);
    return {files.kept};
}

} // namespace kovra::db::upgrade
