/*
 * Checks the free item code in both directions, as text and as a column name, and then the full
 * list of codes against a real database. The first two tests are table-driven: the _data slot
 * fills rows, and Qt Test runs the slot of the same name once per row. Accepted texts must survive
 * a round trip, and refused ones must give no value at all. The last test ties the position in
 * all() to the database, so reordering that list, the columns or the definition rows on one side
 * alone breaks it.
 */
#include "db/FreeItemCode.h"
#include "db/Schema.h"
#include "support/ProgramFolderFixture.h"

#include <QSqlQuery>
#include <QtTest>

using namespace kovra;
using db::FreeItemCode;

// The free item codes that definitions, T_OPE columns, list kinds and outputs are addressed by.
class FreeItemCodeTest : public QObject {
    Q_OBJECT

private slots:
    void readsCodes_data();
    void readsCodes();
    void refusesOtherTexts_data();
    void refusesOtherTexts();
    void allAsTheInstalledDatabaseHasThem();
};

void FreeItemCodeTest::readsCodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<FreeItemCode::Section>("section");
    QTest::addColumn<FreeItemCode::Sort>("sort");
    QTest::addColumn<int>("serial");
    QTest::addColumn<int>("index");

    using Section = FreeItemCode::Section;
    using Sort = FreeItemCode::Sort;
    // The index counts serials fastest, then sorts, then sections, from zero: (section - 1) * 9 +
    // (sort - 1) * 3 + (serial - 1). So 123 gives 0 + 3 + 2 = 5 and 231 gives 9 + 6 + 0 = 15.
    QTest::newRow("first operation list") << "111" << Section::Operation << Sort::List << 1 << 0;
    QTest::newRow("last operation check") << "123" << Section::Operation << Sort::Check << 3 << 5;
    QTest::newRow("first infection text") << "231" << Section::Infection << Sort::Text << 1 << 15;
    QTest::newRow("last infection text") << "233" << Section::Infection << Sort::Text << 3 << 17;
}

void FreeItemCodeTest::readsCodes()
{
    QFETCH(QString, text);
    QFETCH(FreeItemCode::Section, section);
    QFETCH(FreeItemCode::Sort, sort);
    QFETCH(int, serial);
    QFETCH(int, index);

    const std::optional<FreeItemCode> code = FreeItemCode::fromText(text);
    QVERIFY(code);
    QCOMPARE(*code, FreeItemCode(section, sort, serial));
    QCOMPARE(code->index(), index);
    QCOMPARE(code->text(), text);
    QCOMPARE(code->column(), QStringLiteral("UNIQUE_") + text);
    // Both sides are optionals, so a column name that fails to parse compares unequal here instead
    // of being dereferenced.
    QCOMPARE(FreeItemCode::fromColumn(code->column()), code);
}

void FreeItemCodeTest::refusesOtherTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("two digits") << "11";
    QTest::newRow("four digits") << "1111";
    QTest::newRow("section 0") << "011";
    QTest::newRow("section 3") << "311";
    QTest::newRow("sort 4") << "141";
    QTest::newRow("serial 0") << "110";
    QTest::newRow("serial 4") << "114";
    QTest::newRow("full-width digits") << "１１１";
    QTest::newRow("column name") << "UNIQUE_111";
}

void FreeItemCodeTest::refusesOtherTexts()
{
    QFETCH(QString, text);
    QVERIFY(!FreeItemCode::fromText(text));
    // The same text behind the column prefix must fail too: the empty row becomes a bare UNIQUE_,
    // and the column name row a doubled prefix.
    QVERIFY(!FreeItemCode::fromColumn(QStringLiteral("UNIQUE_") + text));
}

// The stored order of all() is the order of the T_OPE columns and of the installed definition rows,
// each with its sort as BUNRUI_CODE.
void FreeItemCodeTest::allAsTheInstalledDatabaseHasThem()
{
    const test::ProgramFolderFixture fixture;
    const auto data = fixture.data();
    QStringList columns = db::schema::columns(*data, QStringLiteral("T_OPE"));
    // Leaves the free item columns in table order; their position is then compared with index().
    columns.removeIf([](const QString& name) { return !name.startsWith(QStringLiteral("UNIQUE")); });
    QSqlQuery definitions = data->exec(
        QStringLiteral("SELECT CODE, BUNRUI_CODE FROM M_CODE WHERE KBN_CD = 100 ORDER BY ORDER_NO"));
    QCOMPARE(FreeItemCode::all().size(), size_t(18));
    for (std::size_t index = 0; index < FreeItemCode::all().size(); ++index) {
        const FreeItemCode& code = FreeItemCode::all()[index];
        QCOMPARE(code.index(), int(index));
        // value() yields an empty string past the end, so a missing column fails the comparison
        // instead of reading out of range.
        QCOMPARE(columns.value(int(index)), code.column());
        QVERIFY(definitions.next());
        QCOMPARE(definitions.value(0).toString(), code.text());
        // The enum counts from 0 and BUNRUI_CODE from 1: a List code such as 111 is stored with 1.
        QCOMPARE(definitions.value(1).toInt(), int(code.sort()) + 1);
    }
    // The loop stops after 18 entries, so a surplus column or definition row shows up only in
    // these two last checks.
    QCOMPARE(columns.size(), qsizetype(FreeItemCode::all().size()));
    QVERIFY(!definitions.next());
}

QTEST_GUILESS_MAIN(FreeItemCodeTest)
#include "tst_free_item_code.moc"
