/*
 * Checks the window that shows how far a long job has come and lets the user stop it. The job gets
 * its answer from each report: true means go on, false means the user has cancelled, and the
 * window itself stays up. All tests share one owner widget, which initTestCase sizes, places and
 * shows before the first window is made; each test builds its own window on it.
 */
#include "libs/common/Appearance.h"
#include "libs/common/ProgressWindow.h"
#include "support/ScreenDriver.h"
#include "support/TextFit.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace kovra;

class ProgressWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void shownAtOnceAtTheOwnersPlace();
    void runningCount_data();
    void runningCount();
    void cancelStopsTheJob_data();
    void cancelStopsTheJob();
    void everyTextFits();

private:
    // A widget needs the application object; QTEST_MAIN makes it before this test object.
    QWidget m_owner;
};

void ProgressWindowTest::initTestCase()
{
    // Set before any window is built, so that sizes and the text fit are judged in the
    // application's own font.
    common::applyApplicationFont();
    m_owner.setFixedSize(600, 400);
    m_owner.move(40, 30);
    m_owner.show();
}

void ProgressWindowTest::shownAtOnceAtTheOwnersPlace()
{
    common::ProgressWindow window(&m_owner, QStringLiteral("一覧出力"),
                                  QStringLiteral("出力中　しばらくお待ちください。"));
    // Visible before any report and without waiting: the work that follows blocks the event loop.
    QVERIFY(window.isVisible());
    QCOMPARE(window.size(), QSize(350, 90));
    // Equal limits mean the user cannot resize the window.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QCOMPARE(window.pos(), m_owner.pos());
    QCOMPARE(window.windowTitle(), QStringLiteral("KOVRA-ZAD4"));
    // Window modal blocks the owner but not unrelated windows.
    QCOMPARE(window.windowModality(), Qt::WindowModal);
    const auto* band = test::child<QLabel>(&window, "titleBand");
    QCOMPARE(band->text(), QStringLiteral("一覧出力"));
    QCOMPARE(band->palette().color(QPalette::Window), common::kTitleBandColor);
    QCOMPARE(test::child<QLabel>(&window, "progressText")->text(),
             QStringLiteral("出力中　しばらくお待ちください。"));
    QCOMPARE(test::child<QPushButton>(&window, "progressCancel")->text(), QStringLiteral("キャンセル"));
}

void ProgressWindowTest::runningCount_data()
{
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("count");

    QTest::newRow("rows") << qint64(250) << qint64(1000) << QStringLiteral("250 / 1,000");
    QTest::newRow("a million") << qint64(1000000) << qint64(1040000)
                               << QStringLiteral("1,000,000 / 1,040,000");
    // A job that only marks its start shows no count.
    QTest::newRow("start mark") << qint64(0) << qint64(1) << QString();
}

void ProgressWindowTest::runningCount()
{
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QFETCH(QString, count);
    // The commas in the expected counts are those of the Japanese locale; with it fixed, 1000000
    // reads 1,000,000 whatever the machine is set to.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    common::ProgressWindow window(&m_owner, QStringLiteral("データ取込"),
                                  QStringLiteral("取込中　しばらくお待ちください。"));
    const common::Progress progress = window.progress();
    QVERIFY(progress(done, total));
    QCOMPARE(test::child<QLabel>(&window, "progressCount")->text(), count);
}

void ProgressWindowTest::cancelStopsTheJob_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("キャンセル") << QStringLiteral("button");
    QTest::newRow("escape") << QStringLiteral("escape");
    QTest::newRow("close box") << QStringLiteral("close");
}

void ProgressWindowTest::cancelStopsTheJob()
{
    QFETCH(QString, how);
    common::ProgressWindow window(&m_owner, QStringLiteral("統計出力"),
                                  QStringLiteral("出力中　しばらくお待ちください。"));
    // The first report is accepted, so the false below can only come from the cancelling in
    // between.
    QVERIFY(window.report(1, 10));
    if (how == QStringLiteral("button"))
        test::click(&window, "progressCancel");
    else if (how == QStringLiteral("escape"))
        QTest::keyClick(&window, Qt::Key_Escape);
    else
        window.close();
    // Cancelling interrupts nothing by itself; the job learns of it from its next report.
    QVERIFY(!window.report(2, 10));
    // The window stays until the job has stopped and its screen said so.
    QVERIFY(window.isVisible());
}

void ProgressWindowTest::everyTextFits()
{
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    common::ProgressWindow window(&m_owner, QStringLiteral("ﾜｰｸｼｰﾄ(病棟別)"),
                                  QStringLiteral("出力中　しばらくお待ちください。"));
    // Puts a long count, 999,999 / 1,000,000, beside the other texts before they are measured.
    window.report(999999, 1000000);
    QCOMPARE(test::cutTexts(&window), QStringList());
}

QTEST_MAIN(ProgressWindowTest)
#include "tst_progress_window.moc"
