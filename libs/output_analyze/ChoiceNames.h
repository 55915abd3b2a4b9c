#pragma once

#include <QStringList>

namespace kovra::db {
class Connection;
}

namespace kovra::output_analyze {

// The entries of a narrowing condition as a run takes them, for keys given from outside the screen,
// and the keys that name nothing.
struct ChoiceNames {
    QStringList names;
    QStringList unknown;
};

// Surgeons are named by staff ID, but a run filters on USER_NAME: the names of those IDs, doctors
// only, as the screen offers them.
ChoiceNames surgeonNames(db::Connection& data, const QStringList& staffIds);
// Wards are named by code, but a run filters on WARD_NAME.
ChoiceNames wardNames(db::Connection& data, const QStringList& wardCodes);
// Procedures are named by code, as a run takes them; the codes themselves, those of M_OPE.
ChoiceNames procedureCodes(db::Connection& data, const QStringList& codes);

} // namespace kovra::output_analyze
