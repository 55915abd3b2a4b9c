#pragma once

#include <QString>

namespace kovra::input_ope {

// One entry of a drop-down list: the code stored in records, the text the drop-down shows and the
// descriptions shown beside it. Every list starts with the empty entry (all fields empty).
struct CodeEntry {
    QString code;
    QString shown;
    QString name;        // OPE_NAME, CODE_NAME or the site's CODE_NAME, shown in a box beside the choice
    QString description; // OPE_DEF, CODE_DEF or the site's BUNRUI_NAME, shown in a second box
};

} // namespace kovra::input_ope
