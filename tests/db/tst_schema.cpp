#include "db/Schema.h"
#include "support/ProgramFolderFixture.h"

#include <QtTest>

using namespace kovra;

// The stored column order is what upgrades, imports and outputs rely on.
class SchemaTest : public QObject {
    Q_OBJECT

private slots:
    void columnsInStoredOrder_data();
    void columnsInStoredOrder();
    void templateHasNoRows();
};

namespace {
QStringList split(const char* names)
{
    return QString::fromLatin1(names).split(u' ', Qt::SkipEmptyParts);
}

QStringList opeColumns()
{
    QStringList columns =
        split("OPE_NO PREF_CD WARD_CD HOSPITALIZATION_DATE OPE_DATE OPE_CD OPE_DOCTOR OPE_H OPE_M "
              "OPE_TIME WOUND_CONTAMINATION ASA EMERGENCY ENDOSCOPE BURIED COLOSTOMY SSI SSI_DATE "
              "DEPTH SPECIMEN VIRUS_1 VIRUS_2 VIRUS_3 VIRUS_4 CAUSE CAUSE_SUBCUTANEOUS_ABSCESS "
              "CAUSE_ANASTOMOTIC_LEAKAGE CAUSE_RESIDUAL_ABSCESS DISCHARGE_DATE JANIS_ID ORVEN_ID "
              "INPUT_DATE IMPORT_TIME OPE_ID_YY OPE_ID_MM OPE_ID_SERIAL OPE_ID IMPORT_NO");
    for (const char* section : {"1", "2"})
        for (const char* kind : {"1", "2", "3"})
            for (const char* item : {"1", "2", "3"})
                columns << QStringLiteral("UNIQUE_%1%2%3")
                               .arg(QLatin1String(section), QLatin1String(kind), QLatin1String(item));
    columns << QStringLiteral("OTHER_TEXT") << QStringLiteral("ROBOT");
    return columns;
}
} // namespace

void SchemaTest::columnsInStoredOrder_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("T_OPE") << "T_OPE" << opeColumns();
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
                 "SHOREI3 KANSEN3 SORT1 SORT2 SUM_SOURCE ITEMS_CD SUM_PRED_CNT");
}

void SchemaTest::columnsInStoredOrder()
{
    QFETCH(QString, table);
    QFETCH(QStringList, expected);
    test::ProgramFolderFixture fixture;
    QCOMPARE(db::schema::columns(*fixture.data(), table), expected);
    QCOMPARE(db::schema::columns(*fixture.workstation(), QStringLiteral("M_SYS_PC")),
             split("SYS_CODE SYS_SET"));
}

void SchemaTest::templateHasNoRows()
{
    test::ProgramFolderFixture fixture;
    db::Connection templ(fixture.folder().templateDatabase());
    QSqlQuery tables = templ.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                 "AND name NOT LIKE 'sqlite_%'"));
    int count = 0;
    while (tables.next()) {
        ++count;
        const QString table = tables.value(0).toString();
        QCOMPARE(templ.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toInt(), 0);
    }
    QCOMPARE(count, 13);
}

QTEST_GUILESS_MAIN(SchemaTest)
#include "tst_schema.moc"
