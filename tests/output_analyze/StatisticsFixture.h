#pragma once

#include "db/Connection.h"
#include "libs/output_analyze/StatisticsConditions.h"
#include "support/ProgramFolderFixture.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

namespace kovra::test {

// One operation; wound class "1" and ASA "1" have no points in the installed code lists.
struct StatisticsOperation {
    QString opeCd = QStringLiteral("APPY");
    QString doctor = QStringLiteral("D0001");
    int minutes = 30;
    QString endoscope = QStringLiteral("0");
    bool infected = false;
    QDate date = QDate(2025, 4, 1);
    QString wound = QStringLiteral("1");
};

// One M_INDEX row with made-up test figures.
struct StatisticsBenchmark {
    output_analyze::BenchmarkKind kind = output_analyze::BenchmarkKind::Orven;
    QString opeCd = QStringLiteral("APPY");
    QString detail = QStringLiteral("99");
    std::optional<int> tTime = 60;
    double index0 = 5.0;
    QString sumOpeCd;
};

// A program folder with two surgeons ("外科 一郎" D0001, "外科 二郎" D0002), ready for operations and
// benchmark rows; runs cover April 2025.
class StatisticsFixture {
public:
    StatisticsFixture();

    db::Connection& data() { return *m_data; }
    void add(const StatisticsOperation& operation);
    void add(const StatisticsBenchmark& benchmark);
    output_analyze::StatisticsConditions
    april(output_analyze::BenchmarkKind kind,
          output_analyze::CountingMode mode = output_analyze::CountingMode::ByIndex,
          const QStringList& procedures = {}) const;

private:
    ProgramFolderFixture m_folder;
    std::unique_ptr<db::Connection> m_data;
    int m_serial = 0;
};

} // namespace kovra::test
