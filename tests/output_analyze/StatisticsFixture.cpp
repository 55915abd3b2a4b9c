/*
 * Prepares the data of a statistics run: two surgeons on construction, then the operations and
 * benchmark rows that a test adds through the fixture's one connection. april only builds the
 * run's conditions and does not touch the database.
 */
#include "StatisticsFixture.h"

namespace kovra::test {

StatisticsFixture::StatisticsFixture()
    : m_data(m_folder.data())
{
    insertStaff(*m_data, {.id = QStringLiteral("D0001"), .name = QStringLiteral("外科 一郎")});
    insertStaff(*m_data, {.id = QStringLiteral("D0002"), .name = QStringLiteral("外科 二郎")});
}

void StatisticsFixture::add(const StatisticsOperation& operation)
{
    // The id is 2504 and a serial of five digits, so the first operation gets 250400001. The
    // returned number finds the row again for the UPDATE.
    const qint64 opeNo =
        insertSurgery(*m_data, {.opeDate = operation.date,
                                .opeCd = operation.opeCd,
                                .doctor = operation.doctor,
                                .opeId = QStringLiteral("2504%1").arg(++m_serial, 5, 10, QLatin1Char('0'))});
    // ASA and COLOSTOMY are the same for all operations added here. An infection is dated ten days
    // after surgery, 2025-04-01 giving 2025-04-11; without one the date is null.
    m_data->exec(
        QStringLiteral("UPDATE T_OPE SET OPE_TIME = ?, WOUND_CONTAMINATION = ?, ASA = '1', ENDOSCOPE = ?, "
                       "COLOSTOMY = '0', SSI_DATE = ? WHERE OPE_NO = ?"),
        {operation.minutes, operation.wound, operation.endoscope,
         operation.infected ? QVariant(operation.date.addDays(10).toString(Qt::ISODate))
                            : QVariant(QMetaType(QMetaType::QString)),
         opeNo});
}

// A missing tTime and an empty sumOpeCd are stored as null. INDEX0 is the one rate set.
void StatisticsFixture::add(const StatisticsBenchmark& benchmark)
{
    m_data->exec(
        QStringLiteral("INSERT INTO M_INDEX (INDEX_KIND, OPE_CD, INDEX_DETAIL, OPE_TIME, INDEX0, SUM_OPE_CD) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        {int(benchmark.kind), benchmark.opeCd, benchmark.detail,
         benchmark.tTime ? QVariant(*benchmark.tTime) : QVariant(QMetaType(QMetaType::Int)), benchmark.index0,
         benchmark.sumOpeCd.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                      : QVariant(benchmark.sumOpeCd)});
}

// The dates and their texts state the same period and must change together.
output_analyze::StatisticsConditions StatisticsFixture::april(output_analyze::BenchmarkKind kind,
                                                              output_analyze::CountingMode mode,
                                                              const QStringList& procedures) const
{
    return {.from = QDate(2025, 4, 1),
            .to = QDate(2025, 4, 30),
            .fromText = QStringLiteral("2025/04/01"),
            .toText = QStringLiteral("2025/04/30"),
            .kind = kind,
            .mode = mode,
            .procedures = procedures};
}

} // namespace kovra::test
