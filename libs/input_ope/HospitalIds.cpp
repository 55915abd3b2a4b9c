/*
 * Reads the hospital's two IDs from its settings, each under its own key, into one struct.
 */
#include "libs/input_ope/HospitalIds.h"

#include "db/Settings.h"

namespace kovra::input_ope {

HospitalIds readHospitalIds(db::Connection& data)
{
    return {.janisId = db::hospitalSetting(data, db::system_key::kJanisCd),
            .orvenId = db::hospitalSetting(data, db::system_key::kOrvenCd)};
}

} // namespace kovra::input_ope
