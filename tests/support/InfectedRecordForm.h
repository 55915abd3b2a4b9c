#pragma once

#include "libs/input_ope/OpeForm.h"

namespace kovra::db {
class Connection;
}

namespace kovra::test {

// The ward, surgeon and pathogens that infectedRecordForm() refers to.
void insertRecordMasters(db::Connection& data);

// A complete surgery record form of an infected case. The free items hold values in the first place of
// each sort and in most second places, none in the third. Texts hold quotes and SQL, to be stored as typed.
input_ope::OpeForm infectedRecordForm();

} // namespace kovra::test
