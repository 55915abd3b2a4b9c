#pragma once

#include <QStringList>
#include <QVariant>

namespace kovra::db {
class Connection;
struct OpeColumn;
} // namespace kovra::db

namespace kovra::system_setting::previous_generation {

class OldRow;
class OldTableReader;

// The old surgery records in place of all present ones, numbered from 1 in their old order. The
// records and their ward and free item rows are staged in temporary tables of the data connection,
// which the engine keeps on disk beyond a small cache, and joined there: memory stays the same
// however many records the old file holds.
class PreviousRecordStaging {
public:
    PreviousRecordStaging(db::Connection& data, OldTableReader& reader);

    void takeRecords();

private:
    void stageWards();
    void stageFreeItems();
    void stageRecords(const QStringList& columns);

    static QVariant recordValue(const OldRow& row, const db::OpeColumn& column);

    db::Connection& m_data;
    OldTableReader& m_reader;
};

} // namespace kovra::system_setting::previous_generation
