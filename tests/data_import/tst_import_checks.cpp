/*
 * Checks the row rules of the data import without a screen or database: each rule takes the fields
 * of one row as text and returns its messages, with an empty list for a good row. Each group has a
 * data function that lists fields with the expected messages and a test function that makes one
 * comparison per row. Lists are compared whole, so the wording, number and order of the messages
 * are all fixed here. The number and date checks come first, followed by the four kinds of row,
 * the column lengths and the text that joins the messages of a row.
 */
#include "libs/data_import/ImportChecks.h"
#include "support/SurgeryImportRow.h"

#include <QtTest>

using namespace kovra::data_import;

namespace {

// The strings are copied into the list, so callers may pass constData() of a temporary byte array;
// it lives until the end of the full expression that contains the call.
QStringList texts(std::initializer_list<const char*> values)
{
    QStringList list;
    for (const char* value : values)
        list << QString::fromUtf8(value);
    return list;
}

// The valid surgery row of the long layout; `changes` overwrite columns counted from 1.
QStringList surgeryRow(std::initializer_list<std::pair<int, const char*>> changes = {})
{
    QMap<int, QString> changed;
    // If a column is given twice, the later value wins, since insert() replaces the earlier one.
    for (const auto& [column, value] : changes)
        changed.insert(column, QString::fromUtf8(value));
    return kovra::test::validSurgeryImportRow(1001, true, changed);
}

} // namespace

class ImportChecksTest : public QObject {
    Q_OBJECT

private slots:
    // Each text goes through both checks, so a row also shows that a number is not taken for a
    // date, or the other way round.
    void numbersAndDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<bool>("date");
        QTest::newRow("digits") << "0012" << true << false;
        // A sign and surrounding blanks are accepted here. Fields that must not be negative
        // therefore need a rule of their own, as the surgery minutes and the pathogen order below
        // show.
        QTest::newRow("signed, blanks around") << " -3 " << true << false;
        QTest::newRow("full-width digits") << "１２" << false << false;
        QTest::newRow("decimal") << "1.5" << false << false;
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("date") << "2025/4/1" << false << true;
        QTest::newRow("date with time after a blank") << "2025/04/01 09:30:00" << false << true;
        QTest::newRow("no such day") << "2025/02/30" << false << false;
        QTest::newRow("dashes") << "2025-04-01" << false << false;
        QTest::newRow("full-width date") << "２０２５/4/1" << false << false;
        QTest::newRow("three-digit month") << "2025/004/1" << false << false;
        QTest::newRow("year zero") << "0000/1/1" << false << false;
        // Guards the end of the match: in many regular expression dialects "$" also matches before
        // a final line feed and would let this text pass.
        QTest::newRow("line feed after the date") << "2025/4/1\n" << false << false;
    }
    void numbersAndDates()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(bool, date);
        QCOMPARE(check_number(text), number);
        QCOMPARE(checkDate(text), date);
    }

    void patientRows_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("messages");
        // Twenty characters is the longest name allowed; the row with every other field wrong adds
        // one more to go over the limit.
        const QByteArray name20 = QString(20, QChar(u'あ')).toUtf8();
        QTest::newRow("clean") << texts({"0000000001", name20.constData(), "カナ", "1960/5/5", "F"})
                               << QStringList();
        // Lengths count characters: twenty outside the basic plane are forty UTF-16 units.
        const QByteArray plane2Name20 = QString::fromUcs4(std::u32string(20, U'𠮷').data(), 20).toUtf8();
        QTest::newRow("names of characters outside the basic plane")
            << texts({"0000000001", plane2Name20.constData(), plane2Name20.constData(), "1960/5/5", "F"})
            << QStringList();
        // The checks of the ID don't stop at the first failure: an empty ID is missing, has the
        // wrong length and is not made of digits. The name and the birth date give one message
        // each when empty.
        QTest::newRow("empty ID gets three messages")
            << texts({"", "名", "カナ", "1960/5/5", "M"})
            << texts({"患者IDを入力して下さい。", "患者IDを 10桁 で入力してください。",
                      "患者IDは半角数字で入力して下さい。"});
        // Ten characters satisfy the length check, so only the digit check reports them.
        QTest::newRow("full-width digits of the right length")
            << texts({"０００００００００１", "名", "カナ", "1960/5/5", "M"})
            << texts({"患者IDは半角数字で入力して下さい。"});
        // The sex is compared with case: "f" gets the same message as a missing value, while "F"
        // and "M" pass in the other rows.
        QTest::newRow("every other field wrong")
            << texts({"0000000001", QByteArray(name20 + "い").constData(), "", "1960/13/1", "f"})
            << texts({"患者名は２０文字以内で入力して下さい。", "患者名（カナ）を入力して下さい。",
                      "生年月日を正しく入力してください。", "性別を入力して下さい。"});
        QTest::newRow("empty name and birth date")
            << texts({"0000000001", "", "カナ", "", "F"})
            << texts({"患者名を入力して下さい。", "生年月日を入力してください。"});
    }
    void patientRows()
    {
        QFETCH(QStringList, fields);
        QFETCH(QStringList, messages);
        // The required ID length is passed as text and appears in the message as "10桁".
        QCOMPARE(checkPatientRow(fields, QStringLiteral("10")), messages);
    }

    void surgeryRows_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("clean") << surgeryRow() << QStringList();
        QTest::newRow("SSI without date is no error") << surgeryRow({{17, "1"}}) << QStringList();
        QTest::newRow("malformed registration date")
            << surgeryRow({{32, "2025/4/31"}}) << texts({"登録日を正しく入力してください。"});
        // 57 empty fields give 16 messages. The dates of admission, infection, discharge and
        // registration are not among them: they may stay empty and are checked only when filled.
        QTest::newRow("all required empty, in message order")
            << QStringList(57)
            << texts({"登録番号を入力して下さい。", "患者IDを入力して下さい。", "病棟を入力して下さい。",
                      "手術日を入力してください。", "手術手技ｺｰﾄﾞを入力してください。",
                      "執刀医を入力してください。", "手術時間を入力してください。",
                      "手術分を入力してください。", "手術時間(分)を入力してください。",
                      "創分類を入力してください。", "ASAを入力してください。", "緊急手術を入力してください。",
                      "内視鏡的手技を入力してください。", "埋入物を入力してください。",
                      "病院IDを入力してください。", "施設ｺｰﾄﾞを入力してください。"});
        QTest::newRow("infection date of no such day")
            << surgeryRow({{17, "1"}, {18, "2025/13/45"}}) << texts({"感染日を正しく入力してください。"});
        QTest::newRow("infection date not a date")
            << surgeryRow({{17, "1"}, {18, "abc"}}) << texts({"感染日を正しく入力してください。"});
        // Columns 15, 18 and 29 are wrong, and their messages must come in that order.
        QTest::newRow("infection date between implant and discharge date")
            << surgeryRow({{15, ""}, {18, "x"}, {29, "y"}})
            << texts({"埋入物を入力してください。", "感染日を正しく入力してください。",
                      "退院日を正しく入力してください。"});
        // Columns 8 and 10 share one text for a malformed value, so it is expected twice, with the
        // message for column 9 between them. "-5" is refused although check_number() accepts a
        // sign, and the full-width "９０" is refused too.
        QTest::newRow("wrong dates and numbers")
            << surgeryRow({{4, "x"}, {5, "2025/4/31"}, {8, "1h"}, {9, "-5"}, {10, "９０"}, {29, "2025.5.1"}})
            << texts({"入院日を正しく入力してください。", "手術日を正しく入力してください。",
                      "手術時間を正しく入力してください。", "手術分を正しく入力してください。",
                      "手術時間を正しく入力してください。", "退院日を正しく入力してください。"});
    }
    void surgeryRows()
    {
        QFETCH(QStringList, fields);
        QFETCH(QStringList, messages);
        QCOMPARE(checkSurgeryRow(fields), messages);
    }

    void staffRows_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("messages");
        const QByteArray fifty = QString(50, QChar(u'職')).toUtf8();
        // 51 characters, one over the limit that name, department and password share.
        const QByteArray tooLong = fifty + "x";
        QTest::newRow("clean") << texts({"D0001", fifty.constData(), "ｶﾅ", "医師", "True", "", "", "", "外科",
                                         "True", "pw"})
                               << QStringList();
        QTest::newRow("empty") << QStringList(11)
                               << texts({"職員CDを入力して下さい。", "職員CDを 5桁 で入力してください。",
                                         "職員CDを半角英数字で入力して下さい。", "職員名を入力して下さい。",
                                         "職員名カナを入力して下さい。", "職種を入力して下さい。",
                                         "所属を入力して下さい。", "パスワードを入力して下さい。"});
        // "D-001" has the required five characters, so only its hyphen is reported.
        QTest::newRow("too long, not alphanumeric")
            << texts({"D-001", tooLong.constData(), "ｶﾅ", "医師", "", "", "", "", tooLong.constData(), "",
                      tooLong.constData()})
            << texts({"職員CDを半角英数字で入力して下さい。", "職員名は５０文字以内で入力して下さい。",
                      "所属は５０文字以内で入力して下さい。", "パスワードは５０文字以内で入力して下さい。"});
    }
    void staffRows()
    {
        QFETCH(QStringList, fields);
        QFETCH(QStringList, messages);
        QCOMPARE(checkStaffRow(fields, QStringLiteral("5")), messages);
    }

    void pathogenRows_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("clean") << texts({"1001", "黄色ブドウ球菌", "3", "1"}) << QStringList();
        // "-3" passes as a number and fails only the whole-number rule, giving one message. "1.5"
        // below fails both, and an empty order also gets the message for a missing value, three in
        // all.
        QTest::newRow("negative order")
            << texts({"1001", "菌", "-3", "0"}) << texts({"表示順を整数値で入力して下さい。"});
        QTest::newRow("empty order and JANIS")
            << texts({"", "", "", ""})
            << texts({"菌コードを入力して下さい。", "菌名を入力して下さい。", "表示順を入力して下さい。",
                      "表示順を数値で入力して下さい。", "表示順を整数値で入力して下さい。",
                      "JANIS有無を入力して下さい。"});
        // A JANIS value of "2" gets the same message as an empty one; "0" and "1" pass in the rows
        // above.
        QTest::newRow("decimal order")
            << texts({"1", "菌", "1.5", "2"})
            << texts({"表示順を数値で入力して下さい。", "表示順を整数値で入力して下さい。",
                      "JANIS有無を入力して下さい。"});
    }
    void pathogenRows()
    {
        QFETCH(QStringList, fields);
        QFETCH(QStringList, messages);
        QCOMPARE(checkPathogenRow(fields), messages);
    }

    // Lengths count characters: one outside the basic plane counts once.
    void textLengths_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("messages");
        // The two characters in the second field take four UTF-16 units and still fit the limit of
        // 2.
        QTest::newRow("at the limits") << texts({"abc", "𠮷𠮷", "x"}) << QStringList();
        QTest::newRow("over both limits, in column order")
            << texts({"abcd", "𠮷𠮷𠮷", "x"})
            << texts({"1列目（CODE）は３文字以内で入力して下さい。",
                      "2列目（NAME）は２文字以内で入力して下さい。"});
        QTest::newRow("short row: the missing field is not checked") << texts({"abc"}) << QStringList();
    }
    void textLengths()
    {
        QFETCH(QStringList, fields);
        QFETCH(QStringList, messages);
        // Each entry holds the column counted from 1, the name shown in the message and the
        // largest number of characters. Column 3 is not listed, so its "x" is not measured, and
        // column 4 lies beyond the end of every test row, so it must be skipped without reading
        // past the list.
        const std::vector<TextField> textFields{
            {1, QStringLiteral("CODE"), 3}, {2, QStringLiteral("NAME"), 2}, {4, QStringLiteral("MORE"), 1}};
        QCOMPARE(checkTextLengths(fields, textFields), messages);
    }

    void rowError()
    {
        // The row number stands on a line of its own, followed by one line per message, without a
        // line feed at the end.
        QCOMPARE(rowErrorText(2, {QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("Line:2\na\nb"));
    }
};

// The checks need no widgets, so a main function without a GUI application is enough and the test
// runs without a display.
QTEST_GUILESS_MAIN(ImportChecksTest)
#include "tst_import_checks.moc"
