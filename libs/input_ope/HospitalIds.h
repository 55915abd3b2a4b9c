#pragma once

#include <QString>

namespace kovra::db {
class Connection;
}

namespace kovra::input_ope {

// The hospital's JANIS and ORVEN IDs that a new record carries.
struct HospitalIds {
    QString janisId;
    QString orvenId;
};

// The settings JANIS_CD and ORVEN_CD; empty when a row is missing.
HospitalIds readHospitalIds(db::Connection& data);

} // namespace kovra::input_ope
