/*
 * Feeds filled-in forms to patient_master::check_pref() and compares the message it returns with
 * the expected one. The required ID length and the current date are passed in as arguments, so no
 * database, clock or window takes part. The rows follow the order ID, name, kana, birth date, sex:
 * the fields before the tested one are valid, while later ones are often empty or wrong, so a rule
 * that ran too early would show up as a different message.
 */
#include "libs/patient_master/PatientRules.h"

#include <QtTest>

using namespace kovra;

class PatientRulesTest : public QObject {
    Q_OBJECT

private slots:
    void checkOrder_data();
    void checkOrder();
};

// With PREF_CD_LEN "8" on 2026/05/20. Each row breaks one rule (and possibly later ones): the first
// broken rule's message is shown.
void PatientRulesTest::checkOrder_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kana");
    QTest::addColumn<QString>("birth");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("message"); // empty: the form passes

    // One character over the limit of 20. The valid row below uses exactly 20, so the two sides of
    // the limit are covered.
    const QString long21(21, u'あ');
    QTest::newRow("valid") << "12345678"
                           << "山田 太郎"
                           << "ヤマダ タロウ"
                           << "1980/01/02"
                           << "M"
                           << "";
    // The leading zeros count towards the eight digits, and 1980/1/2 is as good as 1980/01/02.
    QTest::newRow("leading zeros, one-digit month and day")
        << "00001234" << QString(20, u'名') << QString(20, u'カ') << "1980/1/2"
        << "F"
        << "";
    // The birth date may equal the current date. Together with "born tomorrow" this fixes the
    // limit to the day.
    QTest::newRow("born today") << "00001234"
                                << "山田"
                                << "ヤマダ"
                                << "2026/05/20"
                                << "F"
                                << "";
    QTest::newRow("id empty") << ""
                              << ""
                              << ""
                              << ""
                              << ""
                              << "患者IDを入力して下さい。";
    QTest::newRow("id seven digits") << "1234567"
                                     << ""
                                     << ""
                                     << ""
                                     << ""
                                     << "患者IDを 8桁 で入力してください。";
    // Eight characters, so the length rule passes and the digit rule has to catch it.
    // QChar::isDigit() is true for a full-width digit too, so it would not be enough for this
    // rule.
    QTest::newRow("id full-width digit") << "1234567８"
                                         << ""
                                         << ""
                                         << ""
                                         << ""
                                         << "患者IDは半角数字で入力して下さい。";
    // Also eight characters, and a plain conversion to a number would accept it. The rule
    // therefore has to look at the characters.
    QTest::newRow("id minus sign") << "-1234567"
                                   << ""
                                   << ""
                                   << ""
                                   << ""
                                   << "患者IDは半角数字で入力して下さい。";
    // The kana is too long as well, but the name is reported because its rule comes first.
    QTest::newRow("name empty") << "12345678"
                                << "" << long21 << ""
                                << ""
                                << "患者名を入力して下さい。";
    QTest::newRow("name 21") << "12345678" << long21 << ""
                             << ""
                             << ""
                             << "患者名は２０文字以内で入力して下さい。";
    // The "x" is no date either; the kana message still wins.
    QTest::newRow("kana empty") << "12345678"
                                << "山田"
                                << ""
                                << "x"
                                << ""
                                << "患者名（カナ）を入力して下さい。";
    QTest::newRow("kana 21") << "12345678"
                             << "山田" << long21 << ""
                             << ""
                             << "患者名（カナ）は２０文字以内で入力して下さい。";
    QTest::newRow("birth empty") << "12345678"
                                 << "山田"
                                 << "ヤマダ"
                                 << ""
                                 << "X"
                                 << "生年月日を入力してください。";
    // The hyphenated form is how the database keeps dates, yet the form takes slashes.
    QTest::newRow("birth with hyphens") << "12345678"
                                        << "山田"
                                        << "ヤマダ"
                                        << "1980-01-02"
                                        << ""
                                        << "生年月日を正しく入力してください。";
    // A two-digit year is refused and not completed to a century.
    QTest::newRow("birth two-digit year") << "12345678"
                                          << "山田"
                                          << "ヤマダ"
                                          << "80/01/02"
                                          << ""
                                          << "生年月日を正しく入力してください。";
    // The format is right but February has no 30th, so the check has to go beyond the pattern.
    QTest::newRow("birth no such day") << "12345678"
                                       << "山田"
                                       << "ヤマダ"
                                       << "1980/02/30"
                                       << ""
                                       << "生年月日を正しく入力してください。";
    // One day after the date passed in. It is a real date in the right format, so the comparison
    // with the current date rejects it.
    QTest::newRow("born tomorrow") << "12345678"
                                   << "山田"
                                   << "ヤマダ"
                                   << "2026/5/21"
                                   << ""
                                   << "入力日≧生年月日を入力して下さい。";
    QTest::newRow("no sex") << "12345678"
                            << "山田"
                            << "ヤマダ"
                            << "1980/01/02"
                            << ""
                            << "性別を入力して下さい。";
}

void PatientRulesTest::checkOrder()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, kana);
    QFETCH(QString, birth);
    QFETCH(QString, sex);
    QFETCH(QString, message);
    // The ID length goes in both as a number and as text. The form's values are positional: ID,
    // name, kana, birth date, sex.
    const auto failure = patient_master::check_pref({id, name, kana, birth, sex}, {8, QStringLiteral("8")},
                                                    QDate(2026, 5, 20));
    // A form that passes returns no message, which value_or() turns into the empty string that the
    // valid rows expect.
    QCOMPARE(failure.value_or(QString()), message);
}

QTEST_MAIN(PatientRulesTest)
#include "tst_patient_rules.moc"
