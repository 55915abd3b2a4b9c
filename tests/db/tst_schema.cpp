/*
 * Pins the table layout that the rest of the program counts on, using the databases of one program
 * folder. A fixture built once hands out open connections to the data and workstation databases,
 * and the tests compare what the engine reports with column lists written out here. T_OPE is
 * instead compared with the program's own column catalogue, which must agree with the table in
 * names, order, types and check defaults. The last test opens the template database by itself and
 * counts its tables and rows.
 */
#include "db/Dialect.h"
#include "db/OpeColumns.h"
#include "db/Schema.h"
#include "support/ProgramFolderFixture.h"

#include <QtTest>
#include <memory>

using namespace kovra;

// The stored column order is what upgrades, imports and outputs rely on.
class SchemaTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void columnsInStoredOrder_data();
    void columnsInStoredOrder();
    void opeColumnsAsTheTableHasThem();
    void templateHasNoRows();

private:
    // Every test here only reads the databases of one program folder.
    std::unique_ptr<test::ProgramFolderFixture> m_fixture;
};

namespace {
// Splits only at spaces, so a name such as INDEX-1 stays whole. Where a list runs over several
// literals, each needs its trailing space: without it the compiler would join POINT and REPORT_CD
// into one name.
QStringList split(const char* names)
{
    return QString::fromLatin1(names).split(u' ', Qt::SkipEmptyParts);
}

// A column's type as CREATE TABLE writes it; the server holds date-times as their text.
QString declaredType(const db::OpeColumn& column)
{
    // Without a default branch, a compiler that warns about unhandled enumerators points here when
    // a kind is added. A kind that falls through gives an empty string, which matches no declared
    // type.
    switch (column.kind) {
    case db::ColumnKind::Integer:
        return QStringLiteral("INTEGER");
    case db::ColumnKind::Text:
    case db::ColumnKind::Check:
        // Text and check columns are declared alike, so a column of length 10 gives VARCHAR(10)
        // for both; what tells them apart is the default, compared in
        // opeColumnsAsTheTableHasThem().
        return QStringLiteral("VARCHAR(%1)").arg(column.length);
    case db::ColumnKind::Date:
        return QStringLiteral("DATE");
    case db::ColumnKind::DateTime:
        return QStringLiteral("TIMESTAMP");
    }
    return {};
}

} // namespace

// Qt Test runs this once before the first test. The fixture is shared from then on, so a test that
// wrote to it would change what the later ones read.
void SchemaTest::initTestCase()
{
    m_fixture = std::make_unique<test::ProgramFolderFixture>();
}

void SchemaTest::columnsInStoredOrder_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("expected");

    // A column added to a table, dropped or moved must be changed here too, at the same position
    // in the list.
    QTest::newRow("M_CODE")
        << "M_CODE"
        << split("KBN_CD KBN_NAME CODE CODE_NAME CODE_DEF BUNRUI_CODE BUNRUI_NAME ORDER_NO POINT "
                 "REPORT_CD STOP_FLG");
    QTest::newRow("M_OPE") << "M_OPE"
                           << split("OPE_CD OPE_NAME OPE_DEF ORDER_NO ENT_FLG COLOSTOMY_FLG OPE_KBN");
    QTest::newRow("M_INDEX")
        << "M_INDEX"
        << split("INDEX_KIND OPE_CD INDEX_DETAIL OPE_TIME SIR_FLG INDEX-1 INDEX0 INDEX1 INDEX2 "
                 "INDEX3 SUM_OPE_CD ENDOSCOPE_FLG ENDOSCOPE_INDEX");
    QTest::newRow("M_INDEX_LOAD") << "M_INDEX_LOAD"
                                  << split("LOAD_NO INDEX_KIND SOURCE VERSION LOADED_AT ROW_COUNT");
    QTest::newRow("M_PREF") << "M_PREF" << split("PREF_CD PREF_NAME PREF_KANA BIRTH_YMD SEX_CD");
    QTest::newRow("M_USER") << "M_USER"
                            << split("USER_ID USER_NAME USER_KANA JOB AUTHORITY_INPUT AUTHORITY_STATICTICS "
                                     "AUTHORITY_EXPORT AUTHORITY_MASTER AFFILIATION ENROLLMENT PASS_WORD");
    QTest::newRow("M_WARD") << "M_WARD" << split("WARD_CD WARD_NAME WARD_FLG WARD_ORDER");
    QTest::newRow("M_VIRUS") << "M_VIRUS" << split("VIRUS_CODE VIRUS_NAME VIRUS_ORDER JANIS");
    QTest::newRow("M_SYSTEM") << "M_SYSTEM" << split("SYS_KBN SYS_NAME SYS_KEY SYS_VALUES EXPLANATION");
    QTest::newRow("T_LOCK_LOGIN")
        << "T_LOCK_LOGIN" << split("USER_CODE HOST_NAME HOST_LOGIN_NAME IP_ADDRESS LOGIN_TIME LOGOUT_TIME");
    QTest::newRow("T_LOCK_NO")
        << "T_LOCK_NO" << split("USER_CODE HOST_NAME HOST_LOGIN_NAME IP_ADDRESS OPE_NO OPE_ID OPEN_TIME");
    QTest::newRow("T_OPE_ANALYZE_WK") << "T_OPE_ANALYZE_WK"
                                      << split("INDEX_KIND START_DATE END_DATE OPE_CD OPE_DOCTOR USER_NAME "
                                               "OPE_TIME ENDOSCOPE COLOSTOMY SSI_DATE "
                                               "R_INDEX SUM_OPE_FLG");
    QTest::newRow("T_OPE_ANALYZE_WK2")
        << "T_OPE_ANALYZE_WK2"
        << split("INDEX_KIND START_DATE END_DATE OPE_DOCTOR USER_NAME OPE_CD ITEMS INDEX SHOREI KANSEN SIR "
                 "INDEX-1 "
                 "SHOREI-1 KANSEN-1 INDEX0 SHOREI0 KANSEN0 INDEX1 SHOREI1 KANSEN1 INDEX2 SHOREI2 KANSEN2 "
                 "INDEX3 "
                 "SHOREI3 KANSEN3 SORT1 SORT2 SUM_SOURCE ITEMS_CD SUM_PRED_CNT SIR_LOWER SIR_UPPER SIR_P "
                 "SIR_NOTE");
}

void SchemaTest::columnsInStoredOrder()
{
    QFETCH(QString, table);
    QFETCH(QStringList, expected);
    // Compares whole lists, so a missing, extra or moved column fails, not only a renamed one.
    QCOMPARE(db::schema::columns(*m_fixture->data(), table), expected);
    // This table is in the workstation database, hence the other connection. The check does not
    // depend on the current row and simply repeats with each.
    QCOMPARE(db::schema::columns(*m_fixture->workstation(), QStringLiteral("M_SYS_PC")),
             split("SYS_CODE SYS_SET"));
}

// Everything that writes or reads T_OPE goes by the catalogue of its columns: the same names in the
// same order, and the types and lengths that the table declares.
void SchemaTest::opeColumnsAsTheTableHasThem()
{
    const auto data = m_fixture->data();
    const db::Engine engine = data->engine();
    // The statement differs by engine, but the test relies on the same first three fields from it:
    // name, declared type and default, one row per column in stored order.
    QSqlQuery table = data->exec(db::dialect::tableColumns(engine), {QStringLiteral("T_OPE")});
    for (const db::OpeColumn& column : db::ope_columns::all()) {
        // Steps through the table and the catalogue together: a table with fewer columns than the
        // catalogue fails here, under the name of the first one missing.
        QVERIFY2(table.next(), qPrintable(column.name));
        QCOMPARE(table.value(0).toString(), column.name);
        QCOMPARE(table.value(1).toString(), declaredType(column));
        // Check items start unticked; no other column starts with that value.
        QCOMPARE(table.value(2).toString() == u'\'' + db::ope_columns::kUnchecked + u'\'',
                 column.kind == db::ColumnKind::Check);
    }
    // The other half of the length check: a column left over here is one that the catalogue does
    // not know.
    QVERIFY(!table.next());
}

void SchemaTest::templateHasNoRows()
{
    db::Connection templ(m_fixture->folder().templateDatabase());
    // SQLite lists its own tables, such as sqlite_sequence, in sqlite_master too; they are left
    // out because they are not part of the layout and may hold rows.
    QSqlQuery tables = templ.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                 "AND name NOT LIKE 'sqlite_%'"));
    int count = 0;
    while (tables.next()) {
        ++count;
        const QString table = tables.value(0).toString();
        QCOMPARE(templ.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toInt(), 0);
    }
    // Keeps the loop from passing on an empty list of tables. The number equals the 13 tables
    // listed in columnsInStoredOrder_data() plus T_OPE, so a new table changes both places.
    QCOMPARE(count, 14);
}

QTEST_GUILESS_MAIN(SchemaTest)
#include "tst_schema.moc"
