/*
 * Checks the rules behind the search: which records a set of conditions finds, how they are
 * counted, ordered and cut into pages, and how typed dates, picker labels and a change of ward are
 * handled. It calls the library's functions directly and needs no window. Table rows feed the test
 * of the same name, and each test that needs a database builds its own fixture, so no records pass
 * from one row to the next. Filtering is checked on four records with the order set aside; the
 * order has its own ten records with ties and missing keys. Query plans are compared for SQLite
 * alone.
 */
#include "db/Dialect.h"
#include "db/Sql.h"
#include "libs/common/PickerMarks.h"
#include "libs/search_ope/Paging.h"
#include "libs/search_ope/SearchQuery.h"
#include "libs/search_ope/WardChange.h"
#include "support/ProgramFolderFixture.h"

#include <QSqlRecord>
#include <QtTest>
#include <algorithm>

using namespace kovra;
using search_ope::SearchConditions;

// These let the two types serve as QTest table columns. The macro has to stand at global scope,
// outside the anonymous namespace below, and before the first addColumn of the type.
Q_DECLARE_METATYPE(SearchConditions)
Q_DECLARE_METATYPE(std::optional<QDate>)

namespace {

const QDate kToday(2025, 6, 1);
// A place in the middle of a list: paging on from it.
const search_ope::ListPlace kSomePlace{QStringLiteral("2025-04-01"), QStringLiteral("W01"),
                                       QStringLiteral("P001"), 3};

// insertPatient() is given no kana here, so it is written afterwards; the patient must already
// exist, or the UPDATE changes nothing. The values follow the order of the placeholders, kana
// before code.
void setKana(db::Connection& data, const QString& prefCd, const QString& kana)
{
    data.exec(QStringLiteral("UPDATE M_PREF SET PREF_KANA = ? WHERE PREF_CD = ?"), {kana, prefCd});
}

// Gives a record a discharge date, which takes it out of the default search for records without
// one.
void setDischarge(db::Connection& data, qint64 opeNo, const QDate& date)
{
    data.exec(QStringLiteral("UPDATE T_OPE SET DISCHARGE_DATE = ? WHERE OPE_NO = ?"),
              {db::dialect::dateValue(date), opeNo});
}

// Four records over three patients, two wards and three doctors, two of whom share a name.
void seedConditions(db::Connection& data)
{
    test::insertWard(data, QStringLiteral("W01"), QStringLiteral("東病棟"), true, 2);
    test::insertWard(data, QStringLiteral("W02"), QStringLiteral("西病棟"), true, 1);
    // D001 and D002 have the same name, so a search by that name must find the records of both: 1
    // and 4 through D001, 2 through D002.
    test::insertStaff(data, {.id = QStringLiteral("D001"), .name = QStringLiteral("外科 太郎")});
    test::insertStaff(data, {.id = QStringLiteral("D002"), .name = QStringLiteral("外科 太郎")});
    test::insertStaff(data, {.id = QStringLiteral("D003"), .name = QStringLiteral("内科 次郎")});
    test::insertPatient(data, QStringLiteral("P001"), QStringLiteral("山田 花子"), QDate(1960, 1, 1),
                        QStringLiteral("F"));
    // The % here and the _ in the next name are ordinary characters in the data. Each occurs in
    // one patient only, so a condition that treated them as SQL wildcards would show by matching
    // all four records.
    test::insertPatient(data, QStringLiteral("P002"), QStringLiteral("佐藤100%太郎"), QDate(1970, 1, 1),
                        QStringLiteral("M"));
    test::insertPatient(data, QStringLiteral("P003"), QStringLiteral("田中_花"), QDate(1980, 1, 1),
                        QStringLiteral("F"));
    setKana(data, QStringLiteral("P001"), QStringLiteral("ヤマダ ハナコ"));
    setKana(data, QStringLiteral("P002"), QStringLiteral("サトウ タロウ"));
    setKana(data, QStringLiteral("P003"), QStringLiteral("タナカ ハナ"));
    test::insertSurgery(data, {.opeNo = 1,
                               .prefCd = QStringLiteral("P001"),
                               .wardCd = QStringLiteral("W01"),
                               .opeDate = QDate(2025, 4, 1),
                               .opeCd = QStringLiteral("APPY"),
                               .doctor = QStringLiteral("D001"),
                               .opeId = QStringLiteral("250400001")});
    test::insertSurgery(data, {.opeNo = 2,
                               .prefCd = QStringLiteral("P002"),
                               .wardCd = QStringLiteral("W02"),
                               .opeDate = QDate(2025, 4, 10),
                               .opeCd = QStringLiteral("COLO"),
                               .doctor = QStringLiteral("D002"),
                               .opeId = QStringLiteral("250400002")});
    test::insertSurgery(data, {.opeNo = 3,
                               .prefCd = QStringLiteral("P003"),
                               .wardCd = QStringLiteral("W01"),
                               .opeDate = QDate(2025, 5, 1),
                               .opeCd = QStringLiteral("APPY"),
                               .doctor = QStringLiteral("D003"),
                               .opeId = QStringLiteral("250500001")});
    test::insertSurgery(data, {.opeNo = 4,
                               .prefCd = QStringLiteral("P001"),
                               .wardCd = QStringLiteral("W02"),
                               .opeDate = QDate(2025, 3, 15),
                               .opeCd = QStringLiteral("CHOL"),
                               .doctor = QStringLiteral("D001"),
                               .opeId = QStringLiteral("250300001")});
    setDischarge(data, 3, QDate(2025, 5, 20));
    setDischarge(data, 4, QDate(2025, 3, 30));
}

QList<qint64> opeNos(const QList<search_ope::ResultRow>& rows)
{
    QList<qint64> numbers;
    for (const search_ope::ResultRow& row : rows)
        numbers << row.opeNo;
    return numbers;
}

// A default SearchConditions finds only records without a discharge date. Turning that off gives a
// starting point under which nothing is filtered, so that a test sees the effect of the one
// condition it adds.
SearchConditions anyDischarge()
{
    return {.dischargeEmptyOnly = false};
}

// Works on its own copy of the conditions. A null date leaves that end of the range open, as the
// row with only a start date uses it.
SearchConditions inDateRange(SearchConditions conditions, const QDate& from, const QDate& to)
{
    conditions.opeDateFrom = from;
    conditions.opeDateTo = to;
    return conditions;
}

// How a statement reads T_OPE (T in Q_T_OPE), from its query plan; the lookups of the page's rows
// by record number are left out.
QStringList recordReads(db::Connection& data, const search_ope::SearchStatement& statement)
{
    // EXPLAIN QUERY PLAN describes the statement without running it, but the placeholders are
    // still bound. Column 3 of its result holds the readable text of a step.
    QSqlQuery plan = data.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + statement.sql, statement.values);
    QStringList reads;
    while (plan.next()) {
        const QString detail = plan.value(3).toString();
        // The blank after T keeps names that merely begin with T from matching, and the exact
        // "SCAN T" catches a read of the whole table without an index, which then fails the
        // comparison. Lookups by rowid are dropped because they fetch rows already chosen through
        // the index.
        if ((detail == QStringLiteral("SCAN T") || detail.startsWith(QStringLiteral("SCAN T ")) ||
             detail.startsWith(QStringLiteral("SEARCH T "))) &&
            detail != QStringLiteral("SEARCH T USING INTEGER PRIMARY KEY (rowid=?)"))
            reads << detail;
    }
    return reads;
}

class SearchRulesTest : public QObject {
    Q_OBJECT

private slots:
    void conditions_data();
    void conditions();
    void conditionDates_data();
    void conditionDates();
    void readsAlongAnIndex_data();
    void readsAlongAnIndex();
    void resultRowColumns();
    void paging_data();
    void paging();
    void pagesFollowTheListOrder_data();
    void pagesFollowTheListOrder();
    void pickerMarks_data();
    void pickerMarks();
    void wardChange_data();
    void wardChange();
};

void SearchRulesTest::conditions_data()
{
    QTest::addColumn<SearchConditions>("conditions");
    QTest::addColumn<QList<qint64>>("expected");

    // Builds a set of conditions from anyDischarge() and a change. From the plain default, records
    // 3 and 4 would drop out by their discharge dates and hide what the condition itself does.
    auto with = [](auto change) {
        SearchConditions conditions = anyDischarge();
        change(conditions);
        return conditions;
    };
    QTest::newRow("no condition: every record") << anyDischarge() << QList<qint64>{1, 2, 3, 4};
    QTest::newRow("discharge box alone") << SearchConditions{} << QList<qint64>{1, 2};
    QTest::newRow("patient ID contains")
        << with([](auto& c) { c.prefCd = QStringLiteral("02"); }) << QList<qint64>{2};
    QTest::newRow("patient name contains")
        << with([](auto& c) { c.prefName = QStringLiteral("花"); }) << QList<qint64>{1, 3, 4};
    QTest::newRow("typed % matches itself")
        << with([](auto& c) { c.prefName = QStringLiteral("%"); }) << QList<qint64>{2};
    QTest::newRow("typed _ matches itself")
        << with([](auto& c) { c.prefName = QStringLiteral("_"); }) << QList<qint64>{3};
    QTest::newRow("kana contains") << with([](auto& c) { c.prefKana = QStringLiteral("ハナ"); })
                                   << QList<qint64>{1, 3, 4};
    QTest::newRow("date from, inclusive")
        << with([](auto& c) { c.opeDateFrom = QDate(2025, 4, 10); }) << QList<qint64>{2, 3};
    QTest::newRow("date to, inclusive")
        << with([](auto& c) { c.opeDateTo = QDate(2025, 4, 1); }) << QList<qint64>{1, 4};
    QTest::newRow("record ID contains")
        << with([](auto& c) { c.opeId = QStringLiteral("0500"); }) << QList<qint64>{3};
    QTest::newRow("surgeon by name finds namesakes")
        << with([](auto& c) { c.doctors = QStringLiteral("外科 太郎"); }) << QList<qint64>{1, 2, 4};
    QTest::newRow("two surgeons") << with([](auto& c) { c.doctors = QStringLiteral("内科 次郎,外科 太郎"); })
                                  << QList<qint64>{1, 2, 3, 4};
    QTest::newRow("ward by name") << with([](auto& c) { c.wards = QStringLiteral("西病棟"); })
                                  << QList<qint64>{2, 4};
    QTest::newRow("procedures") << with([](auto& c) { c.procedures = QStringLiteral("APPY,COLO"); })
                                << QList<qint64>{1, 2, 3};
    // Conditions of different kinds must all hold. Record 3 has the procedure but is dated May,
    // record 2 is in April but has COLO, so record 1 remains.
    QTest::newRow("date range and procedure") << with([](auto& c) {
        c.opeDateFrom = QDate(2025, 4, 1);
        c.opeDateTo = QDate(2025, 4, 30);
        c.procedures = QStringLiteral("APPY");
    }) << QList<qint64>{1};
    // Starts from the default conditions, not from with(): the name leaves 1, 3 and 4, the ward 1
    // and 3, and the missing discharge date 1.
    QTest::newRow("name, ward and discharge box") << [] {
        SearchConditions c;
        c.prefName = QStringLiteral("花");
        c.wards = QStringLiteral("東病棟");
        return c;
    }() << QList<qint64>{1};
    QTest::newRow("nothing matches") << with([](auto& c) { c.prefName = QStringLiteral("存在しない"); })
                                     << QList<qint64>{};
}

void SearchRulesTest::conditions()
{
    QFETCH(SearchConditions, conditions);
    QFETCH(QList<qint64>, expected);

    test::ProgramFolderFixture fixture;
    auto data = fixture.data();
    seedConditions(*data);

    // The count and the page come from separate calls and have to agree on the same conditions. A
    // page of 100 is larger than the four records, so one read from the start, with no place
    // given, returns every match. The order is sorted away here because pagesFollowTheListOrder()
    // checks it.
    QCOMPARE(search_ope::countMatches(*data, conditions), qint64(expected.size()));
    QList<qint64> found = opeNos(search_ope::readPage(*data, conditions, {}, 100, kToday));
    std::sort(found.begin(), found.end());
    QCOMPARE(found, expected);
}

// The result tells two kinds of nothing apart: an optional holding a null QDate is an empty box
// and leaves the range open, while an optional without a value means the text was refused. A lone
// blank counts as refused, not as empty.
void SearchRulesTest::conditionDates_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<QDate>>("read");

    QTest::newRow("empty: open end") << QString() << std::optional<QDate>(QDate());
    QTest::newRow("calendar form") << QStringLiteral("2026/02/01") << std::optional<QDate>(QDate(2026, 2, 1));
    QTest::newRow("one-digit month and day")
        << QStringLiteral("2026/2/1") << std::optional<QDate>(QDate(2026, 2, 1));
    QTest::newRow("text after a blank")
        << QStringLiteral("2026/2/1 10:30") << std::optional<QDate>(QDate(2026, 2, 1));
    QTest::newRow("stored form") << QStringLiteral("2026-02-01") << std::optional<QDate>();
    QTest::newRow("no such day") << QStringLiteral("2026/2/30") << std::optional<QDate>();
    QTest::newRow("two-digit year") << QStringLiteral("26/2/1") << std::optional<QDate>();
    QTest::newRow("a blank") << QStringLiteral(" ") << std::optional<QDate>();
}

void SearchRulesTest::conditionDates()
{
    QFETCH(QString, typed);
    QFETCH(std::optional<QDate>, read);
    QCOMPARE(search_ope::readConditionDate(typed), read);
}

// "read" is the plan step expected for the count and the first page. laterPageReads holds two
// steps, since a page continued from a dated place needs the rest of the dated records and, as a
// second read, the undated ones.
void SearchRulesTest::readsAlongAnIndex_data()
{
    QTest::addColumn<SearchConditions>("conditions");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QStringList>("laterPageReads");

    const QDate from(2025, 1, 1);
    const QDate to(2025, 3, 31);
    const QString search = QStringLiteral("SEARCH T USING COVERING INDEX IX_T_OPE_SEARCH ");
    const QString inHospital = QStringLiteral("SEARCH T USING COVERING INDEX IX_T_OPE_SEARCH_IN_HOSPITAL ");
    const QString undated = QStringLiteral("(OPE_DATE=?)");
    QTest::newRow("every record") << anyDischarge()
                                  << QStringLiteral("SCAN T USING COVERING INDEX IX_T_OPE_SEARCH")
                                  << QStringList{search + QStringLiteral("(OPE_DATE<?)"), search + undated};
    // SQLite prints > and < in a plan for >= and <= too, so these texts do not tell whether the
    // ends are included; conditions() checks that.
    QTest::newRow("date range, on the stored date")
        << inDateRange(anyDischarge(), from, to) << search + QStringLiteral("(OPE_DATE>? AND OPE_DATE<?)")
        << QStringList{search + QStringLiteral("(OPE_DATE>? AND OPE_DATE<?)"), search + undated};
    // The first page has a lower bound alone. For a later page the date of the place adds the
    // upper bound, because the list runs from the newest date down.
    QTest::newRow("date from") << inDateRange(anyDischarge(), from, {})
                               << search + QStringLiteral("(OPE_DATE>?)")
                               << QStringList{search + QStringLiteral("(OPE_DATE>? AND OPE_DATE<?)"),
                                              search + undated};
    QTest::newRow("default search: records in hospital")
        << SearchConditions{} << QStringLiteral("SCAN T USING COVERING INDEX IX_T_OPE_SEARCH_IN_HOSPITAL")
        << QStringList{inHospital + QStringLiteral("(OPE_DATE<?)"), inHospital + undated};
    QTest::newRow("default search with a date range")
        << inDateRange({}, from, to) << inHospital + QStringLiteral("(OPE_DATE>? AND OPE_DATE<?)")
        << QStringList{inHospital + QStringLiteral("(OPE_DATE>? AND OPE_DATE<?)"), inHospital + undated};
}

// Counting and paging read T_OPE along one index in list order, from the index alone: never the
// whole table, and a date range as a range of the index. A later page starts from its place in the
// index (the dated records up to its date, then those without a date), never from the first match.
void SearchRulesTest::readsAlongAnIndex()
{
    QFETCH(SearchConditions, conditions);
    QFETCH(QString, read);
    QFETCH(QStringList, laterPageReads);
    if (test::ProgramFolderFixture::onServer())
        QSKIP("SQLite's query plan; the server's list index is checked by its own plans");

    test::ProgramFolderFixture fixture;
    auto data = fixture.data();
    QCOMPARE(recordReads(*data, search_ope::countStatement(data->engine(), conditions)), QStringList{read});
    QCOMPARE(recordReads(*data, search_ope::pageStatement(data->engine(), conditions, {}, 100)),
             QStringList{read});
    QCOMPARE(recordReads(*data, search_ope::pageStatement(data->engine(), conditions, kSomePlace, 100)),
             laterPageReads);
}

void SearchRulesTest::resultRowColumns()
{
    test::ProgramFolderFixture fixture;
    auto data = fixture.data();
    seedConditions(*data);
    data->exec(QStringLiteral("UPDATE T_OPE SET HOSPITALIZATION_DATE = '2025-04-28' WHERE OPE_NO = 3"));

    // Record 3 has a discharge date, so the default conditions would not find it.
    SearchConditions conditions = anyDischarge();
    conditions.opeId = QStringLiteral("250500001");
    const QList<search_ope::ResultRow> rows = search_ope::readPage(*data, conditions, {}, 100, kToday);
    QCOMPARE(rows.size(), 1);
    const search_ope::ResultRow& row = rows.front();
    QCOMPARE(row.wardName, QStringLiteral("東病棟"));
    QCOMPARE(row.prefName, QStringLiteral("田中_花"));
    QCOMPARE(row.prefKana, QStringLiteral("タナカ ハナ"));
    QCOMPARE(row.opeDate, QStringLiteral("2025/05/01"));
    QCOMPARE(row.hospitalizationDate, QStringLiteral("2025/04/28"));
    QCOMPARE(row.dischargeDate, QStringLiteral("2025/05/20"));
    QCOMPARE(row.userName, QStringLiteral("内科 次郎"));
    QCOMPARE(row.opeCd, QStringLiteral("APPY"));
    QCOMPARE(row.elapsedDays, std::optional<qint64>(31)); // 2025/05/01 to the clock's 2025/06/01

    conditions.opeId = QStringLiteral("250400001");
    QCOMPARE(search_ope::readPage(*data, conditions, {}, 100, kToday).front().dischargeDate, QString());
}

// Pages count from 0 with 100 records each, so page p shows records p*100+1 up to the smaller of
// (p+1)*100 and the total. The next caption names how many records the following page holds, 250 -
// 200 = 50 on page 1 of 250, and the usual 100 when there is none.
void SearchRulesTest::paging_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("nextCaption");
    QTest::addColumn<bool>("previousEnabled");
    QTest::addColumn<bool>("nextEnabled");

    QTest::newRow("nothing found") << qint64(0) << 0 << QStringLiteral("検索結果：0件")
                                   << QStringLiteral("次の100件") << false << false;
    QTest::newRow("250, page 0") << qint64(250) << 0 << QStringLiteral("検索結果：250件中1～100件目表示中")
                                 << QStringLiteral("次の100件") << false << true;
    QTest::newRow("250, page 1") << qint64(250) << 1 << QStringLiteral("検索結果：250件中101～200件目表示中")
                                 << QStringLiteral("次の50件") << true << true;
    QTest::newRow("250, page 2") << qint64(250) << 2 << QStringLiteral("検索結果：250件中201～250件目表示中")
                                 << QStringLiteral("次の100件") << true << false;
    // The total is an exact multiple of the page size: record 200 ends the list, so next is
    // disabled rather than leading to an empty page.
    QTest::newRow("200, page 1") << qint64(200) << 1 << QStringLiteral("検索結果：200件中101～200件目表示中")
                                 << QStringLiteral("次の100件") << true << false;
}

void SearchRulesTest::paging()
{
    QFETCH(qint64, total);
    QFETCH(int, page);
    QFETCH(QString, label);
    QFETCH(QString, nextCaption);
    QFETCH(bool, previousEnabled);
    QFETCH(bool, nextEnabled);

    const search_ope::PagingView view = search_ope::pagingView(total, page, 100);
    QCOMPARE(view.label, label);
    // The previous caption does not vary: a page before the current one is always full, and the
    // text stays even when the button is disabled.
    QCOMPARE(view.previousCaption, QStringLiteral("前の100件"));
    QCOMPARE(view.nextCaption, nextCaption);
    QCOMPARE(view.previousEnabled, previousEnabled);
    QCOMPARE(view.nextEnabled, nextEnabled);
}

// The list runs by date from newest to oldest, then by ward code and patient ID ascending, then by
// record number descending. Missing wards and patients come first within their group, and since
// dates run downwards the undated record 8 comes last. So among the April records 9 (no ward)
// leads, 10 (no patient) follows, then 4 before 3, 7 before 2, and 1 in W02.
void SearchRulesTest::pagesFollowTheListOrder_data()
{
    QTest::addColumn<SearchConditions>("conditions");
    QTest::addColumn<QList<qint64>>("order");

    QTest::newRow("every record") << anyDischarge() << QList<qint64>{5, 9, 10, 4, 3, 7, 2, 1, 6, 8};
    QTest::newRow("default search") << SearchConditions{} << QList<qint64>{5, 9, 10, 4, 7, 2, 1, 8};
    QTest::newRow("default search in April")
        << inDateRange({}, QDate(2025, 4, 1), QDate(2025, 4, 30)) << QList<qint64>{9, 10, 4, 7, 2, 1};
    QTest::newRow("April") << inDateRange(anyDischarge(), QDate(2025, 4, 1), QDate(2025, 4, 30))
                           << QList<qint64>{9, 10, 4, 3, 7, 2, 1};
}

// Every match on exactly one page, in the list order, whatever index serves the search, each page
// read from the place where the one before it ended; missing keys (date, ward, patient) take the
// engine's place for them, before every value.
void SearchRulesTest::pagesFollowTheListOrder()
{
    QFETCH(SearchConditions, conditions);
    QFETCH(QList<qint64>, order);

    test::ProgramFolderFixture fixture;
    auto data = fixture.data();
    // Ties on date, ward and patient; the ward order is by code, whatever the names.
    const struct {
        QDate date;
        const char* ward;
        const char* patient;
    } records[] = {
        {QDate(2025, 4, 1), "W02", "P001"}, {QDate(2025, 4, 1), "W01", "P002"},
        {QDate(2025, 4, 1), "W01", "P001"}, {QDate(2025, 4, 1), "W01", "P001"},
        {QDate(2025, 5, 1), "W02", "P003"}, {QDate(2025, 3, 1), "W01", "P001"},
        {QDate(2025, 4, 1), "W01", "P002"}, {QDate(2025, 4, 1), "W01", "P001"},
        {QDate(2025, 4, 1), "W01", "P001"}, {QDate(2025, 4, 1), "W01", "P001"},
    };
    // The records are given no number here, so the test relies on the fresh database numbering
    // them 1 to 10 in this order; the updates below and the expected lists use those numbers.
    for (const auto& record : records)
        test::insertSurgery(*data, {.prefCd = QString::fromLatin1(record.patient),
                                    .wardCd = QString::fromLatin1(record.ward),
                                    .opeDate = record.date});
    setDischarge(*data, 3, QDate(2025, 4, 10));
    setDischarge(*data, 6, QDate(2025, 3, 10));
    data->exec(QStringLiteral("UPDATE T_OPE SET OPE_DATE = NULL WHERE OPE_NO = 8"));
    data->exec(QStringLiteral("UPDATE T_OPE SET WARD_CD = NULL WHERE OPE_NO = 9"));
    data->exec(QStringLiteral("UPDATE T_OPE SET PREF_CD = NULL WHERE OPE_NO = 10"));

    constexpr int kPageSize = 3;
    QList<qint64> paged;
    std::optional<search_ope::ListPlace> after;
    // For all ten records the pages are 5 9 10, 4 3 7, 2 1 6 and 8. The breaks fall after a record
    // without a patient, between the tied records 7 and 2, and before the undated one, places
    // where continuing by key could lose or repeat a record.
    for (int page = 0; page * kPageSize < order.size(); ++page) {
        const QList<search_ope::ResultRow> rows =
            search_ope::readPage(*data, conditions, after, kPageSize, kToday);
        QVERIFY(!rows.isEmpty());
        paged += opeNos(rows);
        // The place of the last row is all that is carried to the next read. The row exists
        // because an empty page has already failed the check above.
        after = rows.constLast().place;
    }
    QCOMPARE(paged, order);
    // Continuing from the last match gives an empty page, also when the last page was full, as
    // with the six records of the default search in April.
    QCOMPARE(opeNos(search_ope::readPage(*data, conditions, after, kPageSize, kToday)), QList<qint64>{});
    // Counted over PREF_CD, which the record without a patient ID does not enter.
    QCOMPARE(search_ope::countMatches(*data, conditions), qint64(order.size() - order.count(10)));
}

void SearchRulesTest::pickerMarks_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QList<bool>>("marks");
    QTest::addColumn<QString>("joined");

    QTest::newRow("none") << QString() << QList<bool>{false, false, false, false} << QString();
    // The label names its entries out of order, but the marks follow the list 甲, 乙, 丙, 乙, so
    // joining them gives 甲,丙.
    QTest::newRow("in list order") << QStringLiteral("丙,甲") << QList<bool>{true, false, true, false}
                                   << QStringLiteral("甲,丙");
    QTest::newRow("namesake marks the first")
        << QStringLiteral("乙") << QList<bool>{false, true, false, false} << QStringLiteral("乙");
    QTest::newRow("unknown name ignored")
        << QStringLiteral("丁,甲") << QList<bool>{true, false, false, false} << QStringLiteral("甲");
}

void SearchRulesTest::pickerMarks()
{
    QFETCH(QString, label);
    QFETCH(QList<bool>, marks);
    QFETCH(QString, joined);

    const QStringList entries{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"),
                              QStringLiteral("乙")};
    QCOMPARE(common::marksFromLabel(entries, label), marks);
    // Takes the expected marks, not the result of the line above, so each direction is checked
    // separately.
    QCOMPARE(common::labelFromMarks(entries, marks), joined);
}

void SearchRulesTest::wardChange_data()
{
    QTest::addColumn<QList<qint64>>("changed");
    QTest::newRow("one record") << QList<qint64>{3};
    QTest::newRow("three records") << QList<qint64>{2, 4, 5};
}

void SearchRulesTest::wardChange()
{
    QFETCH(QList<qint64>, changed);

    test::ProgramFolderFixture fixture;
    auto data = fixture.data();
    // Numbered 1 to 6 by the fresh database, which the lists in wardChange_data() rely on.
    for (int record = 0; record < 6; ++record)
        test::insertSurgery(*data, {.wardCd = QStringLiteral("W01")});
    // Turns the whole table into one text line per record, with WARD_CD masked as the column
    // allowed to change. SELECT * brings in the other columns without naming them, so a column
    // added later is covered too. It reads the database at each call, so the first snapshot must
    // be taken ahead of the update.
    const auto snapshot = [&] {
        QStringList rows;
        QSqlQuery query = data->exec(QStringLiteral("SELECT * FROM T_OPE ORDER BY OPE_NO"));
        while (query.next()) {
            QStringList values;
            for (int column = 0; column < query.record().count(); ++column)
                values << (db::sql::columnName(query.record(), column) == QStringLiteral("WARD_CD")
                               ? QStringLiteral("-")
                               : query.value(column).toString());
            rows << values.join(u'|');
        }
        return rows;
    };
    const QStringList before = snapshot();

    search_ope::sub_UPD_WARD(*data, changed, QStringLiteral("W09"));

    // Goes over all six records, so that a record moved without being in the list shows up as well
    // as a listed one left behind.
    for (qint64 opeNo = 1; opeNo <= 6; ++opeNo)
        QCOMPARE(
            data->scalar(QStringLiteral("SELECT WARD_CD FROM T_OPE WHERE OPE_NO = ?"), {opeNo}).toString(),
            changed.contains(opeNo) ? QStringLiteral("W09") : QStringLiteral("W01"));
    QCOMPARE(snapshot(), before); // no other column moved
}

} // namespace

QTEST_GUILESS_MAIN(SearchRulesTest)
#include "tst_search_rules.moc"
