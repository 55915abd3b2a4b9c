/*
 * Runs the free list choice functions against a real data database: the form check, the message
 * texts, the offered categories and items, and the insert, rename, delete and read of choices. Qt
 * Test calls init() and cleanup() around each test function, and around each row of a data-driven
 * one, so no test sees another's writes. A write function returns an optional message: no value
 * means it was carried out, a value is the refusal text. That is why success is tested with a
 * negated QVERIFY and refusal with a QCOMPARE against a ChoiceLabel text. M_CODE and T_OPE are
 * then read back to show what did or did not change.
 */
#include "libs/list_maintenance/FreeLists.h"
#include "libs/list_maintenance/ListStore.h"
#include "support/ProgramFolderFixture.h"

#include <QtTest>

using namespace kovra;
using namespace kovra::list_maintenance;

namespace {
// Its two parts appear, separated by a space, inside the brackets at the head of each message. The
// tests pass this one label for infection list 211 as well, because refusals are compared with
// texts built from the same object.
const ChoiceLabel kOperationList1{QStringLiteral("手術情報"), QStringLiteral("術式詳細")};
} // namespace

// The checks, messages and writes of the free list choices, on an installed data database whose
// lists 111, 112 and 211 hold the choice "A" and one surgery record uses it in each.
class ListRulesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void checkOrder_data();
    void checkOrder();
    void messages_data();
    void messages();
    void categoriesOfferSwitchedOnListItemsOnly();
    void sameCodeInAnotherList();
    void renameRewritesOnlyThatList_data();
    void renameRewritesOnlyThatList();
    void usedCodeIsKeptUntilNoRecordUsesIt();
    void quotesAndPercentStoredAsTyped_data();
    void quotesAndPercentStoredAsTyped();

private:
    // Gives the column's value for each surgery record in OPE_NO order. Comparing with a
    // one-element list therefore also checks that there is still exactly one record.
    QStringList uses(const QString& column);

    // Declared before m_data, so that on destruction the connection goes first and the fixture it
    // came from second.
    std::unique_ptr<test::ProgramFolderFixture> m_fixture;
    std::unique_ptr<db::Connection> m_data;
};

void ListRulesTest::init()
{
    m_fixture = std::make_unique<test::ProgramFolderFixture>();
    m_data = m_fixture->data();
    // The same code goes into three lists, which lets the tests tell a lookup by list and code
    // from a lookup by code alone.
    for (const int kind : {111, 112, 211})
        QVERIFY(!insertChoice(*m_data, kOperationList1, {kind, QStringLiteral("項目")},
                              {QStringLiteral("A"), QStringLiteral("あり"), QStringLiteral("1")}));
    test::insertSurgery(*m_data, {});
    // No WHERE clause is needed, as the line above inserted the only record. With all three
    // columns holding "A", a rename that touches the wrong column becomes visible.
    m_data->exec(QStringLiteral("UPDATE T_OPE SET UNIQUE_111 = 'A', UNIQUE_112 = 'A', UNIQUE_211 = 'A'"));
}

void ListRulesTest::cleanup()
{
    // The connection is released before its fixture. Without this step the next init() would
    // replace the fixture while the old connection still existed, since the test object lives
    // through the whole run.
    m_data.reset();
    m_fixture.reset();
}

QStringList ListRulesTest::uses(const QString& column)
{
    QStringList codes;
    // The column comes from the test's own table of names.
    for (QSqlQuery query = m_data->exec(QStringLiteral("SELECT %1 FROM T_OPE ORDER BY OPE_NO").arg(column));
         query.next();)
        codes << query.value(0).toString();
    return codes;
}

// Each row breaks one rule (and possibly later ones): the first broken rule's message is shown.
void ListRulesTest::checkOrder_data()
{
    // Qt Test calls a data function once, before init() runs for the first row, so rows must not
    // use m_data or m_fixture.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("message"); // empty: the form passes

    QTest::newRow("valid") << "A1"
                           << "あり"
                           << "3"
                           << "";
    // Nothing limits the code to plain letters or the name to a short length, and 0 is accepted as
    // an order.
    QTest::newRow("any characters in code and name") << "ｺｰﾄﾞ '%" << QString(300, u'名') << "0"
                                                     << "";
    // All three fields break a rule here; the code's message wins because the code is checked
    // first.
    QTest::newRow("all empty") << ""
                               << ""
                               << ""
                               << "コードを入力して下さい。";
    // The order "x" is invalid too, yet the name's message is expected: the name is checked before
    // the order.
    QTest::newRow("name empty") << "A1"
                                << ""
                                << "x"
                                << "名称を入力して下さい。";
    QTest::newRow("order empty") << "A1"
                                 << "あり"
                                 << ""
                                 << "表示順を入力して下さい。";
    QTest::newRow("order letters") << "A1"
                                   << "あり"
                                   << "a1"
                                   << "表示順を数値で入力して下さい。";
    // QChar::isDigit() is true for a full-width digit, so a check built on it would let this row
    // through. The expected message demands ASCII digits.
    QTest::newRow("order full-width") << "A1"
                                      << "あり"
                                      << "１"
                                      << "表示順を数値で入力して下さい。";
    QTest::newRow("order fraction") << "A1"
                                    << "あり"
                                    << "1.5"
                                    << "表示順を整数値で入力して下さい。";
    // "-1" counts as a number and passes the numeric check, then fails the whole-number check. It
    // therefore gets the same message as "1.5" and not the one for letters.
    QTest::newRow("order negative") << "A1"
                                    << "あり"
                                    << "-1"
                                    << "表示順を整数値で入力して下さい。";
}

void ListRulesTest::checkOrder()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, order);
    QFETCH(QString, message);
    // check_list returns no value for a valid form; value_or turns that into the empty string that
    // the rows use for "passes".
    QCOMPARE(check_list({code, name, order}).value_or(QString()), message);
}

void ListRulesTest::messages_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");

    // The texts are built while the rows are made, so messages() itself only compares. They must
    // match to the character, including the full-width opening and half-width closing bracket.
    const ChoiceLabel label = kOperationList1;
    const QString code = QStringLiteral("X1");
    QTest::newRow("exists on add") << label.existsOnAdd(code)
                                   << "［手術情報 術式詳細]のコード［X1］が存在するため追加できません。";
    QTest::newRow("add") << label.addQuestion(code)
                         << "［手術情報 術式詳細]のコード［X1］を追加します。よろしいですか?";
    QTest::newRow("exists on change")
        << label.existsOnChange(code) << "［手術情報 術式詳細]のコード［X1］が存在するため更新できません。";
    QTest::newRow("gone")
        << label.goneOnChange(code)
        << "［手術情報 術式詳細]のコード［X1］は任意リストコードが存在しないため更新できません。";
    QTest::newRow("change") << label.changeQuestion(code)
                            << "［手術情報 術式詳細]のコード［X1］を更新します。よろしいですか?";
    QTest::newRow("delete refused")
        << label.deleteRefused(code)
        << "［手術情報 術式詳細]のコード［X1］は手術情報に存在するため削除できません。";
    QTest::newRow("delete") << label.deleteQuestion(code)
                            << "［手術情報 術式詳細]のコード［X1］を削除します。よろしいですか?";
}

void ListRulesTest::messages()
{
    QFETCH(QString, message);
    QFETCH(QString, expected);
    QCOMPARE(message, expected);
}

void ListRulesTest::categoriesOfferSwitchedOnListItemsOnly()
{
    const QList<InfoCategory> categories = get_info(*m_data);
    // QCOMPARE leaves the function on a mismatch, so checking the size first keeps the at() calls
    // below within the list.
    QCOMPARE(categories.size(), 2);
    QCOMPARE(categories.at(0).code, QStringLiteral("1"));
    QCOMPARE(categories.at(0).name, QStringLiteral("手術情報"));
    QCOMPARE(categories.at(1).code, QStringLiteral("2"));
    QCOMPARE(categories.at(1).name, QStringLiteral("感染情報"));

    // Installed, every item is switched off. Switch on two lists in reverse order, a check item and
    // an infection list.
    QVERIFY(get_koumoku(*m_data, QStringLiteral("1")).isEmpty());
    // The items themselves are M_CODE rows with KBN_CD 100 whose CODE is the list number; the
    // choices of a list are rows with that number as KBN_CD. STOP_FLG 0 means switched on.
    m_data->exec(QStringLiteral("UPDATE M_CODE SET STOP_FLG = 0 WHERE KBN_CD = 100 AND CODE IN "
                                "('113', '111', '121', '212')"));
    // Of the four items switched on, category 1 returns 111 and then 113, and category 2 returns
    // 212. The check item 121 shows up in neither, because only list items are offered.
    const QList<ListItem> operation = get_koumoku(*m_data, QStringLiteral("1"));
    QCOMPARE(operation.size(), 2);
    QCOMPARE(operation.at(0).kind, 111);
    QCOMPARE(operation.at(0).caption, QStringLiteral("手術任意リスト１"));
    QCOMPARE(operation.at(1).kind, 113);
    const QList<ListItem> infection = get_koumoku(*m_data, QStringLiteral("2"));
    QCOMPARE(infection.size(), 1);
    QCOMPARE(infection.at(0).kind, 212);
}

void ListRulesTest::sameCodeInAnotherList()
{
    // Code "A" is taken in list 111 but free in 113, so the same form is refused by the first and
    // accepted by the second.
    const ChoiceForm form{QStringLiteral("A"), QStringLiteral("別"), QStringLiteral("2")};
    QCOMPARE(insertChoice(*m_data, kOperationList1, {111, QStringLiteral("項目")}, form),
             kOperationList1.existsOnAdd(QStringLiteral("A")));
    QVERIFY(!insertChoice(*m_data, kOperationList1, {113, QStringLiteral("項目３")}, form));
    // Three rows come from init() and one from the insert into 113. A fourth list 111 or duplicate
    // row would make it 5, so this also shows that the refused insert wrote nothing.
    QCOMPARE(m_data->scalar(QStringLiteral("SELECT count(*) FROM M_CODE WHERE CODE = 'A'")).toInt(), 4);
    // The new choice carries its list's fixed columns.
    QSqlQuery row = m_data->exec(QStringLiteral("SELECT KBN_NAME, CODE_NAME, CODE_DEF, BUNRUI_CODE, "
                                                "BUNRUI_NAME, ORDER_NO, POINT, REPORT_CD, STOP_FLG "
                                                "FROM M_CODE WHERE KBN_CD = 113"));
    QVERIFY(row.next());
    // KBN_NAME takes the caption handed in by the caller, while the BUNRUI columns below hold
    // values the call did not pass.
    QCOMPARE(row.value(0).toString(), QStringLiteral("項目３"));
    QCOMPARE(row.value(1).toString(), QStringLiteral("別"));
    // toString() gives an empty string for NULL and for empty text alike, so isNull() is needed to
    // tell that the column was left unset.
    QVERIFY(row.value(2).isNull());
    QCOMPARE(row.value(3).toString(), QStringLiteral("100"));
    QCOMPARE(row.value(4).toString(), QStringLiteral("【手術情報】任意リスト３内容"));
    QCOMPARE(row.value(5).toInt(), 2);
    QCOMPARE(row.value(6).toInt(), 0);
    QVERIFY(row.value(7).isNull());
    QCOMPARE(row.value(8).toBool(), false);
}

void ListRulesTest::renameRewritesOnlyThatList_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("untouched");

    QTest::newRow("operation list 1")
        << 111 << "UNIQUE_111" << QStringList{QStringLiteral("UNIQUE_112"), QStringLiteral("UNIQUE_211")};
    QTest::newRow("infection list 1")
        << 211 << "UNIQUE_211" << QStringList{QStringLiteral("UNIQUE_111"), QStringLiteral("UNIQUE_112")};
}

void ListRulesTest::renameRewritesOnlyThatList()
{
    QFETCH(int, kind);
    QFETCH(QString, column);
    QFETCH(QStringList, untouched);
    // Checking the list's column first separates a wrong mapping from a wrong write: if this
    // fails, the update below is never reached.
    QCOMPARE(freeList(kind)->opeColumn, column);

    const ChoiceForm renamed{QStringLiteral("B"), QStringLiteral("あり（改）"), QStringLiteral("5")};
    // The key names the choice by its old code and the form carries the new one. Code, name and
    // order all change in this single call, and the surgery record must follow the code.
    QVERIFY(!updateChoice(*m_data, kOperationList1, {kind, QStringLiteral("A")}, renamed));
    QCOMPARE(uses(column), QStringList{QStringLiteral("B")});
    for (const QString& other : untouched)
        QCOMPARE(uses(other), QStringList{QStringLiteral("A")});
    // Joins both columns so one comparison covers them: the name "あり（改）" and the order 5 give
    // "あり（改）5".
    QCOMPARE(m_data
                 ->scalar(QStringLiteral(
                              "SELECT CODE_NAME || ORDER_NO FROM M_CODE WHERE KBN_CD = ? AND CODE = 'B'"),
                          {kind})
                 .toString(),
             QStringLiteral("あり（改）5"));

    // A code taken in the same list, and a choice that is gone, are refused with nothing written.
    QVERIFY(!insertChoice(*m_data, kOperationList1, {kind, QStringLiteral("項目")},
                          {QStringLiteral("C"), QStringLiteral("なし"), QStringLiteral("2")}));
    // "A" is now "B", and "C" was added just above. Renaming "B" to "C" would leave two choices
    // with one code, so it must be refused.
    QCOMPARE(updateChoice(*m_data, kOperationList1, {kind, QStringLiteral("B")},
                          {QStringLiteral("C"), QStringLiteral("x"), QStringLiteral("1")}),
             kOperationList1.existsOnChange(QStringLiteral("C")));
    // "Y" is free in the list, which leaves the absence of "Z" as the only reason to refuse.
    QCOMPARE(updateChoice(*m_data, kOperationList1, {kind, QStringLiteral("Z")},
                          {QStringLiteral("Y"), QStringLiteral("x"), QStringLiteral("1")}),
             kOperationList1.goneOnChange(QStringLiteral("Z")));
    QCOMPARE(uses(column), QStringList{QStringLiteral("B")});
}

void ListRulesTest::usedCodeIsKeptUntilNoRecordUsesIt()
{
    const ChoiceKey used{111, QStringLiteral("A")};
    QCOMPARE(deleteChoice(*m_data, kOperationList1, used),
             kOperationList1.deleteRefused(QStringLiteral("A")));
    // The refusal must leave the choice in place, not merely report a message.
    QVERIFY(readChoice(*m_data, used));

    // The record moves to another choice of the list; the same code in other lists does not hold it.
    m_data->exec(QStringLiteral("UPDATE T_OPE SET UNIQUE_111 = 'Z'"));
    // deleteRefusal gives the verdict without deleting, so deleteChoice still finds the choice
    // afterwards. "Z" is no choice of the list; what matters is that the record no longer holds
    // "A".
    QVERIFY(!deleteRefusal(*m_data, kOperationList1, used));
    QVERIFY(!deleteChoice(*m_data, kOperationList1, used));
    QVERIFY(!readChoice(*m_data, used));
    QVERIFY(readChoice(*m_data, {112, QStringLiteral("A")}));
}

void ListRulesTest::quotesAndPercentStoredAsTyped_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");

    // A quote ends an SQL text literal, and "%" and "_" are LIKE wildcards. The rows show that
    // codes and names are treated as plain text, both when written and when looked up.
    QTest::newRow("quote") << "O'K"
                           << "it's";
    QTest::newRow("percent") << "%"
                             << "100%";
    QTest::newRow("both") << "'%_"
                          << "'; DROP TABLE M_CODE; --";
}

void ListRulesTest::quotesAndPercentStoredAsTyped()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    // "%" matches no other code: the list's "A" does not make it a duplicate.
    QVERIFY(!insertChoice(*m_data, kOperationList1, {111, QStringLiteral("項目")},
                          {code, name, QStringLiteral("1")}));
    const std::optional<StoredChoice> stored = readChoice(*m_data, {111, code});
    QVERIFY(stored);
    QCOMPARE(stored->name, name);
    // Inserting the same code again must be refused, which shows that the duplicate check finds
    // the code by its exact text.
    QCOMPARE(insertChoice(*m_data, kOperationList1, {111, QStringLiteral("項目")},
                          {code, name, QStringLiteral("1")}),
             kOperationList1.existsOnAdd(code));

    // Renaming "A" to the typed code moves the record to exactly that text.
    QVERIFY(!deleteChoice(*m_data, kOperationList1, {111, code}));
    // Works only because the typed code was deleted just above; otherwise it would be taken and
    // the rename refused. That delete goes through since no record uses the code yet.
    QVERIFY(!updateChoice(*m_data, kOperationList1, {111, QStringLiteral("A")},
                          {code, name, QStringLiteral("1")}));
    QCOMPARE(uses(QStringLiteral("UNIQUE_111")), QStringList{code});
    // The record now holds the typed code, so the search for users of a code must find it despite
    // the special characters.
    QCOMPARE(deleteChoice(*m_data, kOperationList1, {111, code}), kOperationList1.deleteRefused(code));
}

// The Q_OBJECT class is defined in this source file, so its moc output has to be included here,
// after the class.
QTEST_MAIN(ListRulesTest)
#include "tst_list_rules.moc"
