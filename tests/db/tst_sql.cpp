/*
 * Checks the building blocks of SQL statements by running them on a small SQLite table and
 * comparing the rows that come back, not the SQL text. Before each test init() makes a new folder,
 * database and table, so nothing written by one test reaches the next. The condition tests go
 * through namesWhere(), which joins the conditions, binds their values and returns the names
 * found. The date tests need no table and call the conversion directly.
 */
#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/Sql.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace kovra;
using namespace Qt::StringLiterals;

// The statement pieces select what they say when run, whatever the values hold.
class SqlTest : public QObject {
    Q_OBJECT

private slots:
    void init();

    void conditionsSelect_data();
    void conditionsSelect();
    void placeholdersTakeEveryValue();
    void storedDatesRead_data();
    void storedDatesRead();

private:
    QStringList namesWhere(const QList<db::sql::Condition>& conditions);

    // Declared before the connection, so that at the end the connection is destroyed first and the
    // folder is removed after it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<db::Connection> m_data;
};

// Needed because a test table keeps its cells by metatype, and a list of conditions is one of the
// columns here.
Q_DECLARE_METATYPE(QList<db::sql::Condition>)

void SqlTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<db::Connection>(m_dir->filePath(QStringLiteral("t.db")),
                                              db::Connection::Mode::Create);
    // Without the quotes INDEX-1 would not be read as one name. The hyphen makes this column a
    // test of the quoting in the conditions.
    m_data->exec(QStringLiteral("CREATE TABLE T (NAME TEXT, \"INDEX-1\" INTEGER)"));
    const QList<std::pair<QString, int>> rows = {{QStringLiteral("東病棟"), 1},
                                                 {QStringLiteral("100%病棟"), 2},
                                                 {QStringLiteral("A_B"), 2},
                                                 {QStringLiteral("AxB"), 3},
                                                 {QStringLiteral("C\\D"), 3}};
    for (const auto& [name, number] : rows)
        m_data->exec(QStringLiteral("INSERT INTO T VALUES (?, ?)"), {name, number});
}

QStringList SqlTest::namesWhere(const QList<db::sql::Condition>& conditions)
{
    const db::sql::Condition where = db::sql::where(conditions);
    // The condition text is put directly after the table name, so it has to bring its own space
    // and WHERE, and an empty list must still leave a valid statement. The values are bound apart
    // from the text.
    QSqlQuery query = m_data->exec(
        QStringLiteral("SELECT NAME FROM T") + where.sql + QStringLiteral(" ORDER BY NAME"), where.values);
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

void SqlTest::conditionsSelect_data()
{
    QTest::addColumn<QList<db::sql::Condition>>("conditions");
    QTest::addColumn<QStringList>("names");

    using namespace db::sql;
    const QString name = QStringLiteral("NAME");
    const QString index = QStringLiteral("INDEX-1");
    // Expected names stand in the order of ORDER BY NAME, which compares bytes in SQLite: digits,
    // then Latin letters with _ before x, then Japanese.
    QTest::newRow("none: every row") << QList<Condition>{}
                                     << QStringList{u"100%病棟"_s, u"A_B"_s, u"AxB"_s, u"C\\D"_s,
                                                    u"東病棟"_s};
    // Were the percent sign taken as a wildcard, this would return all five rows.
    QTest::newRow("percent as typed")
        << QList<Condition>{contains(name, u"%"_s)} << QStringList{u"100%病棟"_s};
    QTest::newRow("underscore as typed") << QList<Condition>{contains(name, u"_"_s)} << QStringList{u"A_B"_s};
    QTest::newRow("backslash as typed")
        << QList<Condition>{contains(name, u"\\"_s)} << QStringList{u"C\\D"_s};
    QTest::newRow("equals a quoted name")
        << QList<Condition>{equals(index, 2)} << QStringList{u"100%病棟"_s, u"A_B"_s};
    // The third value is in no row and must simply add nothing.
    QTest::newRow("one of") << QList<Condition>{oneOf(name, {u"AxB"_s, u"東病棟"_s, u"none"_s})}
                            << QStringList{u"AxB"_s, u"東病棟"_s};
    // Number 3 gives AxB and C\D, a B in the name gives A_B and AxB; only AxB meets both, so the
    // conditions must be joined by AND.
    QTest::newRow("all of them") << QList<Condition>{equals(index, 3), contains(name, u"B"_s)}
                                 << QStringList{u"AxB"_s};
}

void SqlTest::conditionsSelect()
{
    QFETCH(QList<db::sql::Condition>, conditions);
    QFETCH(QStringList, names);
    QCOMPARE(namesWhere(conditions), names);
}

void SqlTest::placeholdersTakeEveryValue()
{
    // Asks for one placeholder for each of the two bound values; the parentheses are added here.
    m_data->exec(QStringLiteral("INSERT INTO T (NAME, \"INDEX-1\") VALUES (") + db::sql::placeholders(2) +
                     u')',
                 {QStringLiteral("新"), 9});
    // No row from init() has the number 9, so the only name this can find is the one just
    // inserted.
    QCOMPARE(m_data
                 ->scalar(QStringLiteral("SELECT NAME FROM T WHERE ") +
                          db::sql::quoted(QStringLiteral("INDEX-1")) + QStringLiteral(" = 9"))
                 .toString(),
             QStringLiteral("新"));
}

void SqlTest::storedDatesRead_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QDate>("date");
    QTest::newRow("date") << QVariant(u"2025-04-01"_s) << QDate(2025, 4, 1);
    // 2024 is a leap year, so 29 February is a real day; the same day in 2025 below must give no
    // date.
    QTest::newRow("date-time keeps its day") << QVariant(u"2024-02-29 23:59:59"_s) << QDate(2024, 2, 29);
    QTest::newRow("null") << QVariant(QMetaType(QMetaType::QString)) << QDate();
    QTest::newRow("no such day") << QVariant(u"2025-02-29"_s) << QDate();
    // Has the full ten characters, so a check of the length alone would let it through.
    QTest::newRow("letter in the day") << QVariant(u"2025-04-1x"_s) << QDate();
    QTest::newRow("slashes") << QVariant(u"2025/04/01"_s) << QDate();
    QTest::newRow("short") << QVariant(u"2025-4-1"_s) << QDate();
    // Unicode counts these as digits too, so a reader that accepts any digit character would take
    // them for a year.
    QTest::newRow("full-width digits") << QVariant(u"２０２５-04-01"_s) << QDate();
}

// Stored dates are read by hand; anything but a real ISO day reads as no date.
void SqlTest::storedDatesRead()
{
    QFETCH(QVariant, stored);
    QFETCH(QDate, date);
    // Two default QDate values are equal, so this also covers the rows where no date is expected.
    QCOMPARE(db::dialect::toDate(stored), date);
}

QTEST_GUILESS_MAIN(SqlTest)
#include "tst_sql.moc"
